// The load-test part of modAlmanor: the server wait, the random records and
// the developer program around the load-test window.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include "almanor/frmAlmanorTest.h"
#include "almanor/modAlmanor.h"
#include "diary_store/cDiaryRecord.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/SingleInstance.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook::modAlmanor {

// Defined here; the load-test window sets it up when it loads, and note writes to it.
cMessageLog glbMessageLog;

namespace {

// Eight bytes, matching the length that waitForEndMarker compares at the file's tail.
constexpr const char* EndMarker = "ABCDEFGH";
constexpr int ReadAgainMs = 50;

void note(const std::string& text)
{
    glbMessageLog.log(text, 0, false, false, false);
}

std::optional<std::string> readResults(const std::string& path)
{
    // Reads at most RequestFileCap bytes. Any status other than Ok gives no value, and the wait
    // then reads again.
    CappedRead read = readFileCapped(path, RequestFileCap);
    if (read.status != ReadStatus::Ok) return std::nullopt;
    return std::move(read.bytes);
}

// Reads the results file until it ends with the end marker, at most the
// given seconds: a server that dies half way must not hold the window.
bool waitForEndMarker(const std::string& path, std::int16_t seconds)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const auto bytes = readResults(path);
        if (bytes && bytes->size() >= 8 && bytes->compare(bytes->size() - 8, 8, EndMarker) == 0)
            return true;
        // With seconds at 0 or below, the file is read once, and the wait ends at once when the
        // marker is not there.
        if (waited.elapsed() >= static_cast<qint64>(seconds) * 1000) return false;
        // Keeps the window answering between reads, which are 50 ms apart.
        processEventsFor(ReadAgainMs);
    }
}

void deleteQuietly(const std::string& path)
{
    std::error_code ec;
    // Uses the error_code overload, so a failed or needless removal does not throw.
    std::filesystem::remove(path, ec);
}

std::mt19937& generatorFor(const QDateTime& now)
{
    // Seeded again whenever the clock shows another moment; records made
    // within one moment carry on the sequence instead of repeating a record.
    static std::mt19937 generator;
    static std::optional<qint64> seededAt;
    const qint64 moment = now.toMSecsSinceEpoch();
    if (seededAt != moment) {
        // Folds the 64-bit millisecond count into 32 bits by XORing the high half into the low
        // half.
        generator.seed(static_cast<std::uint32_t>(moment ^ (moment >> 32)));
        seededAt = moment;
    }
    return generator;
}

}  // namespace

std::string WaitForServerData(const std::string& folder, const std::string& extension,
                              std::int16_t seconds)
{
    note("Entering WaitForServerData(" + extension + ")");
    const std::string results = folder + "RESULTS" + extension;
    cFileIO file;
    file.init(results);
    // Each of the three waits gets the full seconds on its own, so a reply can take up to three
    // times that.
    if (!file.waitUntilFileCanBeOpened(seconds)) return {};
    note("FOUND RESULTS FILE!!!");
    if (!waitForEndMarker(nativePath(results), seconds)) {
        WriteLog("WaitForServerData - " + results + " never ended with its end marker", 0);
        return {};
    }
    cFileIO fin;
    // The server's confirmation file is waited for only after the results end with the marker.
    fin.init(folder + "SERVER.FIN");
    if (!fin.waitUntilFileCanBeOpened(seconds)) return {};
    note("FOUND SERVER CONFIRMATION FILE!!!");
    // The file is read again once SERVER.FIN is there. A failed read gives an empty reply, and the
    // file is still deleted.
    const auto bytes = readResults(nativePath(results));
    std::string reply;
    if (bytes)
        for (std::string_view line : splitLines(*bytes)) reply.append(line).append("\r\n");
    note("Finished WaitForServerData(" + extension + ")");
    deleteQuietly(nativePath(results));
    return reply;
}

std::string testRecordFor(int n, int h, int m, const QDateTime& now, bool olderLayout)
{
    static const std::array<const char*, 11> details = {"Meeting with staff about parking",
                                                        "Ring Kessan",
                                                        "Lunch Meeting with boss",
                                                        "Finish Report",
                                                        "go to the zoo",
                                                        "Visit field station",
                                                        "Pick up kids",
                                                        "Sales Meeting with clients",
                                                        "Visit website and subscribe",
                                                        "pay bills",
                                                        "work on car"};
    const std::string time =
        FormatTimeHHMM(static_cast<std::int16_t>(h), static_cast<std::int16_t>(m));
    const QDate first(now.date().year(), now.date().month(), 1);
    // The day is offset n + h - 3 from the first of the clock's month. n 3 and h 5 give the 6th; n
    // 10 and h 22 give day 30, which in a shorter month runs into the next.
    const std::string date = FormatDate(first.addDays(n + h - 2 - 1), "yyyymmdd");
    // For example, n 3 at minute 20, second 8 gives 3 × 20 × 100 / 10 = 600. The +2 keeps the
    // divisor at 2 or more.
    const double amount = n * now.time().minute() * 100.0 / (now.time().second() + 2);
    const std::string reference = "Test Record #" + std::to_string(n) + " ";
    const std::string product = n > 5 ? "Software" : "Marketing";
    cDiaryRecord record;
    record.init(details.at(static_cast<std::size_t>(n)), date, time, reference,
                Currency::fromUnits(roundHalfEven(amount * 10000.0)), product);
    // The fields are joined with character 31.
    return record.FormatAsText(std::string(1, '\x1f'), olderLayout);
}

std::string MakeRandomTestRecord(bool olderLayout)
{
    const QDateTime now = clockNow();
    std::mt19937& generator = generatorFor(now);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    // Each draw in [0, 1) is scaled and rounded half to even. n is 0 only below 0.05 and 10 only
    // from 0.95, so both end values come half as often as 1 to 9, and index 10 of the eleven
    // details can be drawn.
    const int n = static_cast<int>(roundHalfEven(10 * fraction(generator)));
    const int h = static_cast<int>(roundHalfEven(22 * fraction(generator)));
    const int m = static_cast<int>(roundHalfEven(57 * fraction(generator)));
    return testRecordFor(n, h, m, now, olderLayout);
}

int runAlmanorLoadTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    installGuiSeams();
    initProgram("almanor-loadtest");
    // The data folder first: Save Data refuses to write into it.
    glbIniFile = resolveFileNoCase(joinPath(programFolder(), "Daybrook.ini"));
    InitDiaryPaths("");
    // The lock is held until the function returns. A second copy sees it taken and tells Form_Load
    // so.
    SingleInstance copy(programFolder(), "almanor-loadtest");

    auto* window = new frmAlmanorTest;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load(copy.heldByAnother());
    // Options come in pairs. A last option without a value is ignored, and an unknown option's
    // value is skipped along with it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--folder")
            window->txtNetworkPath->setText(QString::fromLocal8Bit(argv[i + 1]));
        else if (option == "--user")
            window->txtUser->setText(QString::fromLocal8Bit(argv[i + 1]));
        else
            std::fprintf(stderr, "almanor-loadtest: unknown option %s\n", argv[i]);
    }
    window->show();
    return app.exec();
}

}  // namespace daybrook::modAlmanor
