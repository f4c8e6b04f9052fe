#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QListWidget;
class QTreeWidget;

namespace daybrook {

// The client's side of the exchange with the diary server, which runs through
// files in the user's own folder on the shared drive.

// ---- Client state ------------------------------------------------------------

// The user's network folder, ending with '/'; its last folder name is the
// user's name in the system.
extern std::string glbClientsNetworkDatapath;
extern bool gBoolLocalModeOnly;     // set to work without a server
extern bool gBoolNetworkPathFound;  // the network folder exists
extern bool gBoolServerAlive;       // the server answered the last presence check

// Reads the settings, sets the flags and the network folder, and checks the
// server's presence when the folder exists. With no network folder in the
// settings it says so, starts the configuration program and ends the program.
void InitialiseClient();
// The presence check; its result is gBoolServerAlive. Also refreshes the local
// copies of the user list and the shared pick lists.
void CheckServerAlive();
// Rewrites "CHAT.TXT" with the current time.
void SendKeepAlive();
std::string GetMyUserName();
// The local diary data folder, always ending with '/'.
std::string GetLocalDiaryFolder();

// How the configuration program is started: StartProgram unless a test puts
// a recorder in its place (nullptr goes back).
using ProgramStarter = std::function<void(const std::string& command, std::int16_t minimized)>;
void setProgramStarter(ProgramStarter starter);

// ---- Messages, message log and user list -------------------------------------

// Hands a message for the server to pass on. Messages wait in a local outbox
// and go one at a time: "message.txt" is written only once the server took
// the previous one (its "message.txt.OK" is gone), and each is logged "TX"
// when it was handed over.
void SendMessageToUsers(const std::string& recipients, const std::string& text);
// Hands over the oldest waiting message when the server has taken the last
// one; the toolbar calls it every second. True when no message waits.
bool SendPendingMessages();
// The outbox folder in the local diary folder, ending with '/'.
std::string messageOutboxFolder();

void LogMessage(const std::string& user, const std::string& type, const std::string& text);
void ShowMessageLog(const std::string& fileName, QTreeWidget* listView, std::int16_t period);
bool IsInPeriod(const std::string& stamp, std::int16_t period);

// A list view whose rows carry check boxes says so with this dynamic property
// set to true; the user list then ticks every row it adds.
constexpr const char* ListViewCheckBoxesProperty = "checkBoxes";

void LoadUserList(QListWidget* list);
void LoadUserList(QTreeWidget* list);
void AddUserToList(QListWidget* list, const std::string& userLine);
void AddUserToList(QTreeWidget* list, const std::string& userLine);
std::string GetSelectedUsers(QTreeWidget* listView, bool includeMe);

}  // namespace daybrook
