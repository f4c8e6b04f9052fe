/*
 * Helpers the diary views share around the main window. They keep an image list by key in one
 * state object that a test can reset, and convert control places between the pixels Qt uses and
 * the twips the layout code uses. They also set captions and tooltips as plain text only, and set
 * the check marks of a menu array. Each helper works on the control it is given and keeps no other
 * state.
 */
#include "almanor/views/DiaryMainWindow.h"

#include <QAction>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

#include "almanor/views/PaneCaption.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

// -1 means no event is current.
std::int32_t gintcur = -1;

DiaryMainWindowState& diaryMainWindowState()
{
    // Built on first use and kept for the program's life; reset() puts it back to an empty image
    // list.
    static DiaryMainWindowState state;
    return state;
}

void setImageList(std::map<std::string, QIcon> list)
{
    diaryMainWindowState().images = std::move(list);
}

QIcon imageListIcon(const std::string& key)
{
    const auto& images = diaryMainWindowState().images;
    const auto it = images.find(key);
    // An unknown key gives a null QIcon, which shows no picture.
    return it == images.end() ? QIcon() : it->second;
}

int controlLeft(const QWidget* control)
{
    return pixelsToTwips(control->x());
}

void setControlLeft(QWidget* control, int twips)
{
    // Only the left edge changes; the top stays at its current pixel value.
    control->move(twipsToPixels(twips), control->y());
}

int controlTop(const QWidget* control)
{
    return pixelsToTwips(control->y());
}

int controlWidth(const QWidget* control)
{
    return pixelsToTwips(control->width());
}

int controlHeight(const QWidget* control)
{
    return pixelsToTwips(control->height());
}

void setCaption(QLabel* label, const std::string& text)
{
    // Plain text format, so a caption containing tags shows them literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(toDisplay(text));
    // A PaneCaption fits its text to its room after each set; captionOf reads the pane's wholeText
    // back rather than the label's text.
    if (auto* pane = qobject_cast<PaneCaption*>(label)) pane->fit();
}

void setPlainToolTip(QWidget* control, const QString& text)
{
    // Only text Qt would take for rich text is escaped; other text is passed through unchanged.
    control->setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text);
}

std::string captionOf(const QLabel* label)
{
    if (const auto* pane = qobject_cast<const PaneCaption*>(label))
        return fromTyped(pane->wholeText());
    return fromTyped(label->text());
}

void checkOnly(DiaryMainWindow& window, QAction* (DiaryMainWindow::*item)(int), int index,
               int count)
{
    // Items the window lacks come back null and are skipped; an index outside 0..count-1 clears
    // every mark.
    for (int i = 0; i < count; ++i)
        if (QAction* a = (window.*item)(i)) a->setChecked(i == index);
}

}  // namespace daybrook
