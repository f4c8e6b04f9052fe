/*
 * Fills one bound QTreeWidget from clsArray lists and text files, and writes its top-level rows
 * back out as text, with column 0 as the row text. Each member first checks the QPointer through
 * bound(). That check logs and fails both when init was never called and when the widget has since
 * been destroyed, because QPointer then reads as null. File names pass through fileOrDefault, so
 * an empty name means the default file chosen in init. Both writers go through writeLines, which
 * logs the calling member's name when the write fails.
 */
#include "server_exchange/clsListView.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

#include "diary_store/modPIM_Interface.h"
#include "foundation/clsArray.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

bool writeLines(const std::string& file, const std::string& text, const char* member)
{
    if (writeFileAtomic(file, text)) return true;
    WriteLog(std::string("clsListView.") + member + " could not write " + file, 0);
    return false;
}

}  // namespace

void clsListView::init(QTreeWidget* listView, const std::string& defaultFile)
{
    list_ = listView;
    // bound() is not used here; binding a null pointer is accepted and makes every later member
    // fail.
    defaultFile_ = defaultFile.empty() ? joinPath(programFolder(), "tmp.txt") : defaultFile;
}

bool clsListView::bound(const char* member) const
{
    if (list_) return true;
    WriteLog(std::string("clsListView.") + member + " - no list view is bound", 0);
    return false;
}

std::string clsListView::fileOrDefault(const std::string& fileName) const
{
    return fileName.empty() ? defaultFile_ : fileName;
}

void clsListView::SetColumns(std::int16_t columnType)
{
    if (!bound("SetColumns")) return;
    list_->setRootIsDecorated(false);
    list_->header()->show();
    list_->setAllColumnsShowFocus(true);
    // Setting the count to zero first drops the old headers. For an unknown type the count stays 0
    // and no labels are set.
    list_->setColumnCount(0);
    QStringList titles;
    switch (columnType) {
        case 1:
            titles = {"FileName"};
            break;
        case 2:
            titles = {"Path"};
            break;
        case 3:
            titles = {"FileName", "FileSize", "FileDateTime"};
            break;
        default:
            break;
    }
    list_->setColumnCount(static_cast<int>(titles.size()));
    if (!titles.isEmpty()) list_->setHeaderLabels(titles);
}

void clsListView::LoadArray(const clsArray& list)
{
    if (!bound("LoadArray")) return;
    list_->clear();
    // clsArray is indexed from 1 to count() inclusive.
    for (std::int32_t i = 1; i <= list.count(); ++i)
        (new QTreeWidgetItem(list_))->setText(0, toDisplay(list.Item(i)));
}

bool clsListView::LoadArrayAsFileList(const clsArray& list)
{
    if (!bound("LoadArrayAsFileList")) return false;
    list_->clear();
    for (std::int32_t i = 1; i <= list.count(); ++i) {
        const std::string path = list.Item(i);
        const QFileInfo info(QString::fromStdString(path));
        if (!info.exists()) {
            WriteLog("clsListView.LoadArrayAsFileList - cant find " + path, 0);
            // The list was cleared above, so rows added for earlier paths stay in the view after
            // this false return.
            return false;
        }
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, toDisplay(path));
        row->setText(1, toDisplay(Format(static_cast<double>(info.size()), "###,###,###")));
        row->setText(2, toDisplay(FormatDate(info.lastModified(), "yyyy-mm-dd hh:mm:ss")));
    }
    return true;
}

void clsListView::ExportListToHTML(const std::string&, const std::string&, std::int16_t) {}

bool clsListView::LoadList(const std::string& fileName)
{
    if (!bound("LoadList")) return false;
    // The list is cleared before the read, so a file that cannot be read leaves the view empty.
    list_->clear();
    const std::string file = fileOrDefault(fileName);
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        WriteLog("clsListView.LoadList could not read " + file, 0);
        return false;
    }
    for (std::string_view line : splitLines(*bytes))
        if (!line.empty()) (new QTreeWidgetItem(list_))->setText(0, toDisplay(std::string(line)));
    return true;
}

bool clsListView::SaveList(const std::string& fileName)
{
    if (!bound("SaveList")) return false;
    std::string text;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        text += fromTyped(list_->topLevelItem(i)->text(0)) + CRLF;
    return writeLines(fileOrDefault(fileName), text, "SaveList");
}

void clsListView::AddRecord(const std::string& text, const std::string& subItem1,
                            const std::string& subItem2, const std::string& subItem3,
                            const std::string& subItem4)
{
    // Unlike the other members, this one shows a message box instead of writing a log line.
    if (!list_) {
        thePrompt().messageBox(
            "Error occurred adding a record to the listview - is it initialised?" + CRLF +
                "No list view is bound",
            PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    auto* row = new QTreeWidgetItem(list_);
    const std::string* cells[] = {&text, &subItem1, &subItem2, &subItem3, &subItem4};
    // All five cells are set even when the view has fewer columns. SaveAsDatabase reads only as
    // far as columnCount().
    for (int c = 0; c < 5; ++c) row->setText(c, toDisplay(*cells[c]));
}

bool clsListView::LoadAsDatabase(const std::string&, const std::string& fileName)
{
    return LoadList(fileName);
}

bool clsListView::SaveAsDatabase(const std::string& delimiter, const std::string& fileName)
{
    if (!bound("SaveAsDatabase")) return false;
    std::string text = "Report on Corvane Softwares Daybrook program versions, created " +
                       FormatDate(clockNow(), "dd-MMM-yyyy hh:mm:ss") + CRLF;
    const int columns = list_->columnCount();
    // Each header is followed by the delimiter, so the line ends with one: headers FileName and
    // FileSize with ";" give "FileName;FileSize;".
    for (int c = 0; c < columns; ++c) text += fromTyped(list_->headerItem()->text(c)) + delimiter;
    text += CRLF;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list_->topLevelItem(i);
        // Column 0 is always written, even when it is empty.
        text += fromTyped(row->text(0)) + delimiter;
        for (int c = 1; c < columns; ++c) {
            // A sub item never set is not there: no field and no delimiter.
            if (!row->data(c, Qt::DisplayRole).isValid()) continue;
            text += fromTyped(row->text(c)) + delimiter;
        }
        text += CRLF;
    }
    return writeLines(fileOrDefault(fileName), text, "SaveAsDatabase");
}

}  // namespace daybrook
