/*
 * Checks how the archive password is kept in kv.ini. encipherStoredPassword trims the text, pads
 * it to whole 8-byte Blowfish blocks and Base64-encodes the result, and decipherStoredPassword
 * reverses those steps. Text that Windows-1252 can hold is stored as its 1252 bytes, and any other
 * text still round-trips. The fixture tests then drive the password form through a TestContext:
 * passwordFormCreate fills the panel from the stored keys, and the handlers and the OK button
 * write them back. A changed PasswordKey is detected by the padding and by the PasswordCheck
 * value.
 */
#include "jobs/archive/StoredPassword.h"
#include "app/Windows1252.h"
#include "jobs/archive/ArchiveSettings.h"
#include "jobs/archive/PasswordCheck.h"
#include "jobs/archive/PasswordForm.h"
#include "state/JobInputsFromPanel.h"
#include "tests/support/TestContext.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The key for the round trips below. It is the built-in passphrase, which archivePassphrase also
// returns when kv.ini sets none.
const QByteArray kKey = builtInArchivePassphrase();

// One typed text and the length its stored form must have.
struct StoredCase {
    const char* typed;
    int storedLength; // Base64 characters; 0 for an empty value
};

class StoredPasswordLength : public ::testing::TestWithParam<StoredCase> {};

// The Base64 length shows the padded size. One to seven bytes fill one 8-byte block, which is 12
// characters ending in a single '='. Eight or nine bytes need two blocks, which is 24 characters,
// so padding always adds at least one byte. Blank text trims to nothing and stores an empty value.
TEST_P(StoredPasswordLength, PaddingDecidesTheLength) {
    const QString stored = encipherStoredPassword(QString::fromUtf8(GetParam().typed), kKey);
    EXPECT_EQ(stored.size(), GetParam().storedLength);
    if (GetParam().storedLength == 12) {
        EXPECT_TRUE(stored.endsWith(QLatin1Char('=')));
        EXPECT_FALSE(stored.endsWith(QStringLiteral("==")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredPasswordLength,
                         ::testing::Values(StoredCase{"a", 12}, StoredCase{"abcdefg", 12},
                                           StoredCase{"  abc  ", 12}, StoredCase{"abcdefgh", 24},
                                           StoredCase{"abcdefghi", 24}, StoredCase{"   ", 0},
                                           StoredCase{"", 0}));

TEST(StoredPassword, BlowfishInTheStandardByteOrder) {
    // Eric Young's reference vector: key a..z, plain text "BLOWFISH".
    const QString stored =
        encipherStoredPassword(QStringLiteral("BLOWFISH"), "abcdefghijklmnopqrstuvwxyz");
    // The 8-byte text gets a whole block of padding, which makes two blocks; only the first block
    // is compared with the vector.
    const QByteArray sealed = QByteArray::fromBase64(stored.toLatin1());
    ASSERT_EQ(sealed.size(), 16);
    EXPECT_EQ(sealed.left(8).toHex(), "324ed0fef413a203");
}

TEST(StoredPassword, RoundTripsTrimmedAndWithoutSalt) {
    const QString typed = QStringLiteral("  Straße €5 ");
    const QString stored = encipherStoredPassword(typed, kKey);
    // There is no salt, so the same text and key always give the same stored value, while another
    // key gives a different one.
    EXPECT_EQ(stored, encipherStoredPassword(typed, kKey));
    EXPECT_EQ(decipherStoredPassword(stored, kKey), QStringLiteral("Straße €5"));
    EXPECT_NE(stored, encipherStoredPassword(typed, "AnotherPassphraseOfLetters"));
}

TEST(StoredPassword, EveryCharacterRoundTripsLatinValuesKeepTheirBytes) {
    // Texts Windows-1252 lacks come back as themselves, not as "?".
    for (const QString& typed :
         {QStringLiteral("пароль"), QStringLiteral("密码 Ω"), QStringLiteral("mixé пароль €"),
          QStringLiteral("\U0001F511key"), QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBFx")})
        EXPECT_EQ(decipherStoredPassword(encipherStoredPassword(typed, kKey), kKey), typed)
            << typed.toStdString();
    // A text 1252 holds is stored as its 1252 bytes, as kv.ini files have it.
    const QString stored = encipherStoredPassword(QStringLiteral("Straße"), kKey);
    // Builds "Straße" from its 1252 bytes. Both texts must give the same stored value, which holds
    // one 8-byte block.
    const QString plainBytes = encipherStoredPassword(fromWindows1252("Stra\xDF"
                                                                      "e"),
                                                      kKey);
    EXPECT_EQ(stored, plainBytes);
    EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), 8);
}

TEST(StoredPassword, DamagedValuesGiveBytesNotErrors) {
    // Text that is not Base64 gives an empty result rather than an error.
    EXPECT_TRUE(decipherStoredPassword(QStringLiteral("!!"), kKey).isEmpty());
    const QString odd = decipherStoredPassword(QStringLiteral("AAAAAAAAAAA="), kKey);
    // An 8-byte block whose padding is invalid keeps all eight bytes.
    EXPECT_EQ(odd.size(), 8); // no valid padding: every byte kept
}

TEST(StoredPassword, Windows1252BytesAndBack) {
    EXPECT_EQ(toWindows1252(QStringLiteral("é€Ÿ")), QByteArray("\xE9\x80\x9F"));
    EXPECT_EQ(toWindows1252(QStringLiteral("Ω")), QByteArray("?"));
    EXPECT_EQ(fromWindows1252("\xE9\x80\x9F"), QStringLiteral("é€Ÿ"));
}

class PasswordFormTest : public ::testing::Test {
protected:
    test::TestContext t;
    // Reads the raw file bytes, so tests can prove that nothing was written or that a word never
    // appears; a missing file reads as empty.
    QByteArray iniBytes() {
        QFile f(t.settings.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(PasswordFormTest, ShowsStoredChoicesWithoutWritingThem) {
    ASSERT_TRUE(t.settings.write("Korvalin", "Encryption", "2"));
    ASSERT_TRUE(t.settings.write("Korvalin", "DeleteAfter", "1"));
    ASSERT_TRUE(t.settings.write("Korvalin", "Password",
                                 encipherStoredPassword(QStringLiteral("secret"), kKey)));
    const QByteArray before = iniBytes();
    // Creating the form only reads settings: the file's bytes must be unchanged afterwards.
    passwordFormCreate(t.ctx);
    EXPECT_EQ(t.panel.EncryptionBox.itemIndex(), 2);
    EXPECT_TRUE(t.panel.DeleteFileBox.checked());
    EXPECT_EQ(t.panel.PasswordEdit.text(), QStringLiteral("secret"));
    EXPECT_EQ(t.panel.EncryptionLbl.caption(), QStringLiteral("Encryption"));
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(PasswordFormTest, UnknownEncryptionSelectsNothing) {
    // An encryption index with no entry leaves the box unselected, and the other fields keep their
    // empty defaults.
    ASSERT_TRUE(t.settings.write("Korvalin", "Encryption", "7"));
    passwordFormCreate(t.ctx);
    EXPECT_EQ(t.panel.EncryptionBox.itemIndex(), -1);
    EXPECT_FALSE(t.panel.DeleteFileBox.checked());
    EXPECT_TRUE(t.panel.PasswordEdit.text().isEmpty());
}

TEST_F(PasswordFormTest, HandlersWriteTheirKeys) {
    passwordFormCreate(t.ctx);
    // Each handler writes its key as soon as the control changes, without the OK button.
    t.panel.EncryptionBox.userSelect(1);
    t.panel.DeleteFileBox.setChecked(true);
    EXPECT_EQ(t.settings.read("Korvalin", "Encryption"), QStringLiteral("1"));
    EXPECT_EQ(t.settings.read("Korvalin", "DeleteAfter"), QStringLiteral("1"));
}

TEST_F(PasswordFormTest, StoredPasswordSurvivesARestartAndIsNeverClear) {
    passwordFormCreate(t.ctx);
    // The spaces around the text are trimmed when it is stored, as the read after the restart
    // shows.
    t.panel.PasswordEdit.setText(QStringLiteral(" open sesame "));
    t.panel.OKPassBtn.click();
    EXPECT_FALSE(iniBytes().contains("sesame"));
    EXPECT_FALSE(t.log.lines().join(QString()).contains(QStringLiteral("sesame")));

    // A fresh panel over the same settings file acts as a restarted program.
    PanelModel restarted;
    AppContext again{restarted, t.job, t.settings, t.log, t.lang, t.messages};
    passwordFormCreate(again);
    EXPECT_EQ(restarted.PasswordEdit.text(), QStringLiteral("open sesame"));
}

TEST_F(PasswordFormTest, ACyrillicPasswordGivesTheSameArchiveKeyAfterARestart) {
    passwordFormCreate(t.ctx);
    t.panel.PasswordEdit.setText(QStringLiteral("пароль"));
    t.panel.OKPassBtn.click();
    // The archive key bytes must be equal after the restart, so the Cyrillic text comes back from
    // its stored form unchanged.
    const QByteArray keyBefore = captureArchiveSettings(t.takeInputs()).passwordBytes();

    PanelModel restarted;
    AppContext again{restarted, t.job, t.settings, t.log, t.lang, t.messages};
    passwordFormCreate(again);
    EXPECT_EQ(restarted.PasswordEdit.text(), QStringLiteral("пароль"));
    // Rebuilds the job's inputs from the restarted panel before capturing again.
    t.job.inputs = jobInputsFromPanel(restarted, nullptr);
    EXPECT_EQ(captureArchiveSettings(again).passwordBytes(), keyBefore);
}

TEST_F(PasswordFormTest, EmptyFieldKeepsTheStoredPasswordBlanksRemoveIt) {
    passwordFormCreate(t.ctx);
    t.panel.PasswordEdit.setText(QStringLiteral("first"));
    t.panel.OKPassBtn.click();
    const QString stored = t.settings.read("Korvalin", "Password");
    // An empty field leaves the stored value untouched. Blanks trim to nothing, so they store an
    // empty value under the key.
    t.panel.PasswordEdit.setText(QString());
    t.panel.OKPassBtn.click();
    EXPECT_EQ(t.settings.read("Korvalin", "Password"), stored);
    t.panel.PasswordEdit.setText(QStringLiteral("   "));
    t.panel.OKPassBtn.click();
    EXPECT_TRUE(t.settings.contains("Korvalin", "Password"));
    EXPECT_TRUE(t.settings.read("Korvalin", "Password").isEmpty());
}

TEST_F(PasswordFormTest, PassphraseIsASettingWithTheBuiltInDefault) {
    // With no PasswordKey set, the passphrase is the 27-byte built-in one. A stored PasswordKey
    // replaces it for new passwords.
    EXPECT_EQ(archivePassphrase(t.settings), kKey);
    EXPECT_EQ(kKey.size(), 27);
    ASSERT_TRUE(t.settings.write("Korvalin", "PasswordKey", "SomeOtherLettersForTheKeyAb"));
    passwordFormCreate(t.ctx);
    t.panel.PasswordEdit.setText(QStringLiteral("pw"));
    t.panel.OKPassBtn.click();
    EXPECT_NE(t.settings.read("Korvalin", "Password"), encipherStoredPassword("pw", kKey));
    EXPECT_EQ(decipherStoredPassword(t.settings.read("Korvalin", "Password"),
                                     "SomeOtherLettersForTheKeyAb"),
              QStringLiteral("pw"));
}

TEST_F(PasswordFormTest, PasswordStoredUnderAnotherKeyIsReportedAndNotShown) {
    const QString stored = encipherStoredPassword(QStringLiteral("film night"), kKey);
    // storedPasswordReadable only tells whether the value deciphers to valid padding with the key.
    EXPECT_TRUE(storedPasswordReadable(stored, kKey));
    ASSERT_TRUE(t.settings.write("Korvalin", "Password", stored));
    ASSERT_TRUE(t.settings.write("Korvalin", "PasswordKey", "SomeOtherLettersForTheKeyAb"));
    EXPECT_FALSE(storedPasswordReadable(stored, "SomeOtherLettersForTheKeyAb"));
    // The form then flags the job, shows one message and leaves the field empty rather than
    // showing wrongly deciphered text.
    passwordFormCreate(t.ctx);
    EXPECT_TRUE(t.job.StoredPasswordUnreadable);
    EXPECT_TRUE(t.panel.PasswordEdit.text().isEmpty());
    EXPECT_EQ(t.messages.shown.size(), 1);
    // A password entered again is stored under the new key and read back.
    t.panel.PasswordEdit.setText(QStringLiteral("film night"));
    // Saving the password again under the current key clears the flag.
    t.panel.OKPassBtn.click();
    EXPECT_FALSE(t.job.StoredPasswordUnreadable);
    EXPECT_TRUE(storedPasswordReadable(t.settings.read("Korvalin", "Password"),
                                       "SomeOtherLettersForTheKeyAb"));
}

// About one changed key in 260 deciphers to well-formed padding; the check
// value stored beside the password catches it.
TEST_F(PasswordFormTest, AKeyThatPassesThePaddingFailsTheCheck) {
    passwordFormCreate(t.ctx);
    t.panel.PasswordEdit.setText(QStringLiteral("film night"));
    t.panel.OKPassBtn.click();
    const QString stored = t.settings.read("Korvalin", "Password");
    const QString check = t.settings.read("Korvalin", "PasswordCheck");
    EXPECT_EQ(check.size(), 16);
    EXPECT_TRUE(storedPasswordConfirmed(stored, check, kKey));
    QByteArray lucky;
    // Tries keys until one happens to decipher the value to valid padding.
    for (int i = 0; lucky.isEmpty() && i < 100000; ++i) {
        const QByteArray key = "AnotherKeyNumber" + QByteArray::number(i);
        if (storedPasswordReadable(stored, key))
            lucky = key;
    }
    ASSERT_FALSE(lucky.isEmpty());
    // The check value rejects that key. An empty check, as in files without one, falls back to the
    // padding alone.
    EXPECT_FALSE(storedPasswordConfirmed(stored, check, lucky));
    // A kv.ini from before the check keeps working with its own key.
    EXPECT_TRUE(storedPasswordConfirmed(stored, QString(), kKey));
    ASSERT_TRUE(t.settings.write("Korvalin", "PasswordKey", QString::fromLatin1(lucky)));
    t.messages.shown.clear();
    t.panel.PasswordEdit.setText(QString());
    // With the lucky key as PasswordKey, the form uses the stored check and reports the password
    // as unreadable.
    passwordFormCreate(t.ctx);
    EXPECT_TRUE(t.job.StoredPasswordUnreadable);
    EXPECT_TRUE(t.panel.PasswordEdit.text().isEmpty());
    EXPECT_EQ(t.messages.shown.size(), 1);
}

} // namespace
} // namespace kv
