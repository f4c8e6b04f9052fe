#pragma once

#include <QFont>
#include <QStringList>
#include <cstdint>
#include <string>

class QLabel;
class QWidget;
class QTableWidget;
class QTreeWidget;

namespace daybrook {

class Printer;

// Control helpers: filling lists from text files, copying list views, the
// text of a list-view row, printing lists and the timed grid with a simple
// word wrap, and the grid row under a vertical position.
//
// A list view is a QTreeWidget in report mode: column 0 is the item, columns
// 1 and up its sub-items, and an item's tag is the Qt::UserRole data of
// column 0. The timed grid is a QTableWidget whose row 0 holds the day
// headings and columns 0 and 1 the time labels.

// The font a window was designed with, asked for by its name: where the
// desktop lacks it, the nearest of its kind (sans serif unless told) stands
// in, at the size given.
QFont designFont(const char* family, double points, QFont::StyleHint kind = QFont::SansSerif);
// The same for a font already made (a cell's): its family and kind change,
// the rest stays. A narrow face the desktop lacks ("Arial Narrow") is asked
// for as the narrow face it has, not as its nearest sans, which is wide.
void setDesignFamily(QFont& font, const QString& family, QFont::StyleHint kind = QFont::SansSerif);
// The dialog font the windows were drawn for, for a window whose design
// does not fit the desktop's own, larger font.
QFont dialogDesignFont();
// A control drawn for a smaller font than the desktop's widens, from its
// left edge, until its text shows whole; one wide enough stays as it is.
void widenToText(QWidget* control);
// Where a word may not be cut and the room is fixed: the font narrowed (a
// condensed stretch of the same face, size and weight) until the widest of
// the words fits the room, but no narrower than the stretch given (in
// percent); the font as it is where the words fit.
QFont narrowedToFit(QFont font, const QStringList& words, int room, int narrowest = 1);
// The narrowest cut of a caption's face that still reads well, in percent
// of its width.
constexpr int NarrowestReadableStretch = 62;
// The room a label leaves its text on a width of it (all of it unless
// given): less its margins, frame and indent.
int labelTextRoom(const QLabel* label, int width = -1);
// A label whose width the window's design fixes shows a text too long for
// it elided in its middle (a path keeps its start and its end), the whole
// text then its tooltip. Where a control is drawn over the label's end, the
// width left of it is given.
void setTextElided(QLabel* label, const QString& text, int width = -1);

// The tag of a list-view item.
constexpr int ListItemTagRole = 0x0100;  // Qt::UserRole
// The bytes a list box item stands for, when its shown text cannot hold them
// (a path that is no UTF-8): a QByteArray.
constexpr int ListItemBytesRole = 0x0101;  // Qt::UserRole + 1

// The row under a vertical position in twips from the grid's top edge; never
// the heading row. Leaves the grid's current row alone.
int GetGridRowFromY(QTableWidget* grid, int y);

// Fills a QListWidget or QComboBox with the file's lines that are not empty,
// or a list view with one ticked item per such line (one trailing comma
// dropped). mode 1 keeps the items already there; any other value empties
// the control first. A missing file leaves the control as it was.
void LoadFileToListBox(QWidget* ctl, const std::string& path, std::int16_t mode);

void CopyListView(QTreeWidget* source, QTreeWidget* destination);

// Writes the items of a QListWidget or QComboBox to the file, one line each
// (an item's ListItemBytesRole bytes when it has them, else its text), as
// one atomic rewrite; count gets the number of lines written. An empty path
// writes nothing and logs at level 3; a failed write is shown in a message
// box and logged, leaves the old file as it was and count at 0.
void SaveListboxToFile(QWidget* control, const std::string& path, std::int64_t& count);

// The selected item's text, then (with more than one column) each sub-item
// followed by sep. An empty text when no item is selected.
std::string GetListViewRowText(QTreeWidget* lv, const std::string& sep);

// Prints text as lines of at most width characters: one line " text" when it
// is shorter than width, else pieces of width characters, the first after one
// blank, the others after a tab and two blanks. A refusal of the printer is
// shown in a message box and returns false.
bool PrintLineWithWordWrap(Printer& target, const std::string& text, int width);

// These print on thePrinter() and return false when it refused; they stop at
// the first refusal. PrintTodayColumn prints the entries of one day column
// (today's) without its heading; a column that is no day column prints
// nothing.
bool PrintListView(QTreeWidget* lv, int width);
bool PrintAppointmentGrid(QTableWidget* grid, int width);
bool PrintTodayColumn(QTableWidget* grid, int column, int width);

}  // namespace daybrook
