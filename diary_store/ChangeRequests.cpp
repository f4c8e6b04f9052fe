/*
 * Records an edit of an event as a request group: a timestamped comment naming the current user,
 * then the old and new record each as one line prefixed OLD or NEW. The group is appended in one
 * write to a request file in the program folder while the file's lock is held. On failure it logs
 * the new record's details as lost and returns false.
 */
#include "diary_store/modPIM_Interface.h"

#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

bool WriteChangeRequest(const EventRecord& oldRecord, const EventRecord& newRecord)
{
    const std::string separator(1, RecordSeparator);
    // Reuses an existing request file whatever the case of its name.
    const std::string path = resolveFileNoCase(joinPath(programFolder(), "_CHANGE_REQUEST.TXT"));
    const std::string group = "; " + FormatDate(clockNow(), "yyyymmdd hh:mm:ss") + " by PC User " +
                              GetCurrentUserName() + CRLF + "OLD " +
                              FormatRecordLine(oldRecord, separator, "") + CRLF + "NEW " +
                              FormatRecordLine(newRecord, separator, "") + CRLF;
    // One append under the file's lock, so that the toolbar taking the file
    // away never gets half a group.
    FileLock lock(path);
    if (lock.locked() && appendToFile(path, group)) return true;
    WriteLog("WriteChangeRequest - could not write " + path +
                 " - change request lost: " + newRecord.details,
             0);
    return false;
}

}  // namespace daybrook
