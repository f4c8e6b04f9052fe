// Writes pictures of the toolbar's chat, search and search results windows
// into a folder, for a developer to look at:
//   QT_QPA_PLATFORM=offscreen exchange_shots <output folder>
// The windows work on a temporary program folder with a made-up user list and
// search answer; nothing outside it is touched.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "CaptionFit.h"
#include "common/RecordingToolbar.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "server_exchange/NetworkEventSearch.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmChat.h"
#include "server_exchange/frmInfoSearch.h"
#include "server_exchange/frmMsgBox.h"
#include "server_exchange/frmSearchResults.h"
#include "server_exchange/modMsgBox.h"
#include "server_exchange/modNetworkClient.h"
#include "server_exchange/modTidewire.h"

using namespace daybrook;

namespace {

// The toolbar as far as these windows need it: the chat text goes into the
// chat window, windows open at the screen's corner.
class ShotsToolbar : public test::RecordingToolbar {
public:
    void PlaceFormBesideToolbar(QWidget* form) override { form->move(0, 0); }
    void AppendChatText(const std::string& text, std::uint32_t colour,
                        std::int16_t fontSize) override
    {
        AppendTextToChatWindow(text, colour, fontSize);
    }
};

using daybrook::shots::save;

std::string recordLine(const char* date, const char* time, const char* reference,
                       const char* length, const char* details)
{
    EventRecord r;
    r.id = std::string("D") + date + "0001";
    r.DateEvent = date;
    r.TimeEvent = time;
    r.Reference = reference;
    r.length = length;
    r.details = details;
    return FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
}

void typeLine(frmChat* chat, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(chat->txtTalk, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(chat->txtTalk, &enter);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: exchange_shots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString();
    setProgramFolder(folder);
    setProgramName("tidewire");
    setPrompt(std::make_shared<ScriptedPrompt>());
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2000, 3, 14), QTime(9, 5, 7))));
    setToolbar(std::make_shared<ShotsToolbar>());
    glbDiaryDatapath = folder + "/";
    glbClientsNetworkDatapath = folder + "/alice/";
    QDir().mkpath(QString::fromStdString(glbClientsNetworkDatapath));
    writeFileAtomic(glbClientsNetworkDatapath + "USERS.TXT",
                    "alice,LOGGED ON\r\nbob,N/A\r\ncarol,LOGGED ON\r\ndave\r\n");
    gBoolNetworkPathFound = true;
    gBoolServerAlive = true;

    bool ok = true;

    StartChat("bob, ");
    frmChat* chat = LoadChatWindow();
    // As it opens, at its own size, on the welcome's first line.
    ok &= save(chat, out, "chat-opened.png");
    chat->resize(420, 260);
    // Two lines sent in a row, each on a line of its own.
    typeLine(chat, "Are we still on for the budget meeting?");
    typeLine(chat, "I can bring the figures");
    AppendTextToChatWindow("\r\n\r\n20000314 09:05:40 bob: ", ChatGrayText(), 0);
    AppendTextToChatWindow("Yes, ten o'clock in room 2\r\n", 0x0000FF, 0);
    ok &= save(chat, out, "chat.png");

    frmInfoSearch* search = frmInfoSearch::ShowSearch();
    search->txtDetails->setText("budget");
    ok &= save(search, out, "search-compact.png");
    search->cmdDetails->click();
    ok &= save(search, out, "search-expanded.png");

    // The server's answer comes as soon as the request is there.
    const std::string answer =
        ";results for .alice\r\n" +
        recordLine("20000301", "0900", "Office", "30", "budget plan for the second quarter") +
        recordLine("20000306", "1400", "Meeting", "45", "budget review with the team") +
        ";results for .carol\r\n" + recordLine("20000308", "1100", "Phone", "15", "budget call");
    QTimer server;
    QObject::connect(&server, &QTimer::timeout, [&] {
        if (!fileExists(glbClientsNetworkDatapath + "REQUEST.TXT.OK")) return;
        QFile::remove(QString::fromStdString(glbClientsNetworkDatapath + "REQUEST.TXT.OK"));
        writeFileAtomic(glbClientsNetworkDatapath + "RESULTS.TXT", answer);
        writeFileAtomic(glbClientsNetworkDatapath + "RESULTS.TXT.OK", "done\r\n");
    });
    server.start(10);
    SearchNetworkEvents("budget", "alice, carol, ", "20000101", "20991231");
    server.stop();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* results = qobject_cast<frmSearchResults*>(w)) {
            results->resize(640, 220);
            ok &= save(results, out, "results.png");
        }
    // A message from another user, in its box beside the toolbar.
    if (frmMsgBox* box = ShowMessageBox("bob: The budget meeting moves to room 4 at eleven.",
                                        "Message from bob"))
        ok &= save(box, out, "message-box.png");
    return ok ? 0 : 1;
}
