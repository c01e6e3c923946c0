/*
 * Checks readSystemInfo against a fake file tree. Each case writes proc/cpuinfo, cpufreq files and
 * etc/os-release under a temporary root, then compares the CPU name, the speed in MHz, the
 * physical core count and the OS name. The cpuinfo helper builds one block per logical processor,
 * so core counting can be tested across packages, hyper-threads and machines without core ids.
 * writeLogHeader is then checked line for line from a fixed SystemInfo, and a last test reads the
 * machine the tests run on.
 */
#include "program/SystemInfo.h"
#include "app/RunLog.h"
#include "program/LogHeader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kv {
namespace {

// One /proc/cpuinfo block per logical processor.
QString cpuinfo(int packages, int coresPerPackage, int threadsPerCore, bool withCoreIds = true) {
    QString text;
    int processor = 0;
    // Processors are numbered in package, core, thread order. cpuinfo(2, 2, 2) gives eight blocks
    // with physical ids 0,0,0,0,1,1,1,1 and core ids 0,0,1,1,0,0,1,1: four distinct (package,
    // core) pairs, hence 4 cores.
    for (int p = 0; p < packages; ++p)
        for (int c = 0; c < coresPerPackage; ++c)
            for (int t = 0; t < threadsPerCore; ++t) {
                text += QStringLiteral("processor\t: %1\n").arg(processor++);
                text += "vendor_id\t: GenuineIntel\n";
                text += "model name\t: Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz\n";
                text += "cpu MHz\t\t: 1995.312\n";
                if (withCoreIds) {
                    text += QStringLiteral("physical id\t: %1\n").arg(p);
                    // siblings is the logical processor count of one package, cores times threads.
                    text +=
                        QStringLiteral("siblings\t: %1\n").arg(coresPerPackage * threadsPerCore);
                    text += QStringLiteral("core id\t\t: %1\n").arg(c);
                    text += QStringLiteral("cpu cores\t: %1\n").arg(coresPerPackage);
                }
                // An empty line ends each processor block.
                text += "\n";
            }
    return text;
}

struct SystemCase {
    const char* name;
    std::map<std::string, QString> files; // relative path -> content
    SystemInfo expected;
};

class SystemFacts : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemFacts, ReadFromTheTree) {
    QTemporaryDir root;
    for (const auto& [path, content] : GetParam().files) {
        const QString full = root.filePath(QString::fromStdString(path));
        // mkpath creates parent folders such as sys/devices/system/cpu/cpu0/cpufreq before the
        // file is written.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    // Passing the root makes the reader look under the temporary folder rather than at the live
    // system files.
    const SystemInfo info = readSystemInfo(root.path());
    const SystemInfo& e = GetParam().expected;
    EXPECT_EQ(info.cpuName, e.cpuName);
    EXPECT_EQ(info.cpuMHz, e.cpuMHz);
    EXPECT_EQ(info.physicalCores, e.physicalCores);
    EXPECT_EQ(info.osName, e.osName);
}

const QString kXeon = QStringLiteral("Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz");
const QString kDebian = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
// The cpufreq values are in kHz and come out rounded to MHz: 2100000 gives 2100, and 3000500 gives
// 3001, not 3000. base_frequency is preferred over cpuinfo_max_freq when both exist.
const std::string kFreq = "sys/devices/system/cpu/cpu0/cpufreq/";
// osName takes the PRETTY_NAME value, not NAME.
const QString kOsRelease = QStringLiteral("NAME=\"Debian GNU/Linux\"\n"
                                          "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                          "ID=debian\n");

// Without cpufreq files the speed falls back to the cpuinfo "cpu MHz" value, so 1995.312 becomes
// 1995. PRETTY_NAME may be double-quoted, single-quoted or bare, and the quotes are dropped. An
// empty tree gives empty names and zero numbers.
const SystemCase kSystemCases[] = {
    // Hyper-threads and packages: distinct (package, core) pairs.
    {"TwoPackagesTwoCoresTwoThreads",
     {{"proc/cpuinfo", cpuinfo(2, 2, 2)}, {"etc/os-release", kOsRelease}},
     {kXeon, 1995, 4, kDebian}},
    {"BaseFrequencyWins",
     {{"proc/cpuinfo", cpuinfo(1, 4, 1)},
      {kFreq + "base_frequency", "2100000\n"},
      {kFreq + "cpuinfo_max_freq", "3000000\n"},
      {"etc/os-release", kOsRelease}},
     {kXeon, 2100, 4, kDebian}},
    {"MaximumWithoutBase",
     {{"proc/cpuinfo", cpuinfo(1, 2, 2)},
      {kFreq + "cpuinfo_max_freq", "3000500\n"},
      {"etc/os-release", "PRETTY_NAME='Ubuntu 22.04.3 LTS'\n"}},
     {kXeon, 3001, 2, "Ubuntu 22.04.3 LTS"}},
    // Virtual machines without core ids: every processor is a core.
    {"NoCoreIds",
     {{"proc/cpuinfo", cpuinfo(1, 3, 1, false)},
      {"etc/os-release", "PRETTY_NAME=Unquoted Linux\n"}},
     {kXeon, 1995, 3, "Unquoted Linux"}},
    {"NothingReadable", {}, {QString(), 0, 0, QString()}},
};
INSTANTIATE_TEST_SUITE_P(Cases, SystemFacts, ::testing::ValuesIn(kSystemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogHeader, ExactLines) {
    RunLog log;
    // The header takes the CPU name, speed, core count and OS name from the SystemInfo given.
    writeLogHeader(log, SystemInfo{kXeon, 2100, 4, kDebian});
    const QStringList expected = {
        " -------------------------------------------",
        "",
        "                Korvalin 1.0.0.1",
        "                HCLI svn5772",
        "                MIDLL 0.7.64",
        "                YT 2013.09.08",
        "                BassLib 2.4.10",
        "",
        " -------------------------------------------",
        " CPU name: Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz",
        " CPU speed: 2100",
        " CPU core: 4",
        " OS: Debian GNU/Linux 12 (bookworm)",
        " -------------------------------------------",
    };
    // The comparison is exact, including the leading space on most lines and the empty lines
    // around the version block.
    EXPECT_EQ(log.lines(), expected);
}

// The machine this runs on gives a complete header.
TEST(SystemInfo, ThisMachineIsDescribed) {
    // Without a root the real machine is read, which should always yield at least one core and an
    // OS name.
    const SystemInfo info = readSystemInfo();
    EXPECT_GT(info.physicalCores, 0);
    EXPECT_FALSE(info.osName.isEmpty());
}

} // namespace
} // namespace kv
