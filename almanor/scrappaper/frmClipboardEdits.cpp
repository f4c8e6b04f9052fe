// The text box's own menu and what can be dropped on it.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include "almanor/scrappaper/frmClipboard.h"
#include "almanor/scrappaper/modClipBoard.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modString.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The line end pageText uses, so appended text matches the page's own line ends.
const char* const LineEnd = "\r\n";

// The main window's task and appointment lists, known by name.
QTreeWidget* mainWindowList(QObject* source)
{
    auto* list = qobject_cast<QTreeWidget*>(source);
    // A drag can start from a child of the list rather than the list, so its parent is tried too.
    if (!list && source) list = qobject_cast<QTreeWidget*>(source->parent());
    if (!list) return nullptr;
    const QString name = list->objectName();
    return name == "lstTasks" || name == "lstDiary" ? list : nullptr;
}

QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data->hasUrls()) return paths;
    // Only local files count; a drop with no local-file URL falls through to its text, if it has
    // any.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

void frmClipboard::mnuClipUndo_Click()
{
    txtClip->undo();
}

void frmClipboard::mnuClipCut_Click()
{
    txtClip->cut();
}

void frmClipboard::mnuClipCopy_Click()
{
    txtClip->copy();
}

void frmClipboard::mnuClipPaste_Click()
{
    txtClip->paste();
}

void frmClipboard::mnuClipSelectAll_Click()
{
    txtClip->selectAll();
}

void frmClipboard::mnuClipSelectAndCopy_Click()
{
    // The user asked for the copy, so the system clipboard is used here.
    txtClip->selectAll();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is emptied before the text is set, so no older formats stay alongside it.
    clipboard->clear();
    clipboard->setText(txtClip->toPlainText());
}

void frmClipboard::mnuClipClear_Click()
{
    // Only the box is emptied; the file changes at the next save, since the page then counts as
    // changed.
    txtClip->clear();
}

void frmClipboard::appendText(const std::string& bytes)
{
    // Goes through pageText and setPageText, so the whole page keeps CR LF line ends and the new
    // text ends up at its end.
    setPageText(pageText() + bytes);
}

void frmClipboard::txtClip_OLEDragDrop(const QMimeData* data, QObject* source)
{
    // With no tab there is no page to add to; eventFilter refuses such drags too.
    if (gintCurrentClipboardTab == 0 || !data) return;
    if (QTreeWidget* list = mainWindowList(source)) {
        const std::string from =
            list->objectName() == "lstTasks" ? "from Task List : " : "from Appointments List : ";
        // Example: a row of lstTasks adds a line break, "from Task List : ", another line break,
        // then the row's columns joined by ",  ".
        appendText(LineEnd + from + LineEnd + GetListViewRowText(list, ",  "));
        return;
    }
    const QStringList files = localFiles(data);
    if (!files.isEmpty()) {
        dropFiles(files);
        return;
    }
    if (data->hasText()) appendText(LineEnd + fromTyped(data->text()));
}

void frmClipboard::dropFiles(const QStringList& paths)
{
    // One file dropped on an empty box replaces the box's text and names the tab after the file.
    // Dropped on a box with text, it is appended with its path as a heading.
    if (paths.size() == 1) {
        const std::string path = fromTyped(paths.front());
        const std::string text = ReadTextFile(path, 0);
        if (txtClip->toPlainText().isEmpty()) {
            setPageText(text + LineEnd);
            // The file name goes through captionForStrip, so a comma in it cannot split the tab's
            // line in the tab list.
            tabClip->setTabText(tabClip->currentIndex(),
                                toDisplay(captionForStrip(ExtractFileName(path))));
        } else {
            appendText(LineEnd + path + LineEnd + text + LineEnd);
        }
        return;
    }
    // Several files are pasted only after the user agrees.
    const std::string question =
        "Copy contents from " + Str(static_cast<int>(paths.size())) + " files into Textbox?";
    if (thePrompt().messageBox(question, PromptButtons::YesNo, PromptIcon::None,
                               "Pasting Text from Files") != PromptAnswer::Yes)
        return;
    for (const QString& file : paths) {
        const std::string path = fromTyped(file);
        appendText(LineEnd + path + LineEnd + ReadTextFile(path, 0) + LineEnd);
    }
}

bool frmClipboard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtClip->viewport()) return QWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QWidget::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    // Moving text inside the box stays the box's own business.
    if (drop->source() == txtClip || drop->source() == txtClip->viewport()) return false;
    const QMimeData* data = drop->mimeData();
    const bool wanted =
        mainWindowList(drop->source()) || (data && (data->hasUrls() || data->hasText()));
    // Ignoring at DragEnter and DragMove too makes the pointer show that no drop is possible;
    // returning true keeps the QTextEdit from inserting the text itself as well.
    if (!wanted || gintCurrentClipboardTab == 0) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // Only the drop itself adds anything; enter and move only accept.
    if (type == QEvent::Drop) txtClip_OLEDragDrop(data, drop->source());
    return true;
}

}  // namespace daybrook
