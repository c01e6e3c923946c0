/*
 * Keeps each widget's accessible name and description in step with its caption, its hint and the
 * label that names it, storing these as dynamic properties on the widget. setControlTexts stores
 * the caption and the hint, and nameBuddyByLabel stores a label's caption on its buddy. Both then
 * recompute the name from the caption first, the label next and the hint last. labelFields joins
 * labels to fields by object name once the window's widgets exist.
 */
#include "ui/widgets/ControlTexts.h"

#include <QLabel>
#include <QVariant>

namespace kv {

namespace {

const char* const kCaption = "kvCaption";
const char* const kHint = "kvHint";
const char* const kLabel = "kvLabel";

// Which label names which field, by control name.
struct FieldLabel {
    const char* label;
    const char* field;
};
// A pair whose label or field is not found in the window is skipped.
constexpr FieldLabel kFieldLabels[] = {
    {"ContainerLbl", "FormatGroupBox"},
    {"ProfilesLbl", "PresetsBox"},
    {"VideoBitrateLbl", "VBitrateSpin"},
    {"ResizeLbl", "ResizeBox"},
    {"TuneLbl", "TuneBox"},
    {"SplitLbl", "SplitBox"},
    {"OutPutFolderLbl", "OutPutFolderBtn"},
    {"DefACodecLbl", "AudioCodecBox"},
    {"ABitrateLbl", "ABitrateBox"},
    {"MixdownLbl", "MixdownBox"},
    {"GainLbl", "GainSpin"},
    {"DefALangLbl", "AudioLang"},
    {"AABitrateLbl", "AABitrateBox"},
    {"FullCDRippingModeLbl", "ARippingModeBox"},
    {"DefSubLang", "SubtitleLang"},
    {"CListLbl", "lbVideoFiles"},
    {"CProgressLbl", "ProgressBar"},
    {"RipAInfoLbl", "AProgress"},
};

// Accessible names are kept to one line: line breaks become spaces and runs of white space
// collapse.
QString oneLine(const QString& text) {
    return displayedHint(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

void refreshName(QWidget* widget) {
    QString name = widget->property(kCaption).toString();
    if (name.isEmpty())
        name = widget->property(kLabel).toString();
    if (name.isEmpty())
        name = widget->property(kHint).toString();
    // Assistive tools are told of every change: a progress bar's sync must
    // not repeat an unchanged name on each step.
    name = oneLine(name);
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

} // namespace

QString displayedHint(const QString& hint) {
    QString shown = hint;
    // CR LF is replaced first, so that it becomes one line feed instead of two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void setControlTexts(QWidget* widget, const QString& caption, const QString& hint) {
    widget->setProperty(kCaption, caption);
    widget->setProperty(kHint, hint);
    const QString description = displayedHint(hint);
    // The description, like the name, is set only when it changes.
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
    refreshName(widget);
}

void nameBuddyByLabel(QLabel* label) {
    QWidget* buddy = label->buddy();
    if (!buddy)
        return;
    // A label with a buddy takes "&" as a mnemonic mark; the shown text
    // keeps its ampersands.
    buddy->setProperty(kLabel, label->property(kCaption).toString());
    refreshName(buddy);
}

void labelFields(QWidget* window) {
    // Each label's text comes from its stored kvCaption property, so setControlTexts must already
    // have run on it; a label without that property ends up with empty text.
    for (const FieldLabel& pair : kFieldLabels) {
        auto* label = window->findChild<QLabel*>(QLatin1String(pair.label));
        auto* field = window->findChild<QWidget*>(QLatin1String(pair.field));
        if (!label || !field)
            continue;
        // The buddy is set first, making "&" a mnemonic mark, so every "&" of the caption is
        // doubled to show as itself; the name still comes from the stored caption, with its single
        // ampersands.
        label->setBuddy(field);
        label->setText(
            label->property(kCaption).toString().replace(QLatin1Char('&'), QStringLiteral("&&")));
        nameBuddyByLabel(label);
    }
}

} // namespace kv
