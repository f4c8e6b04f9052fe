#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabBar;
class QWidget;

namespace daybrook {

// What the option dialogs of Dialcraft share: how a key's text becomes a
// control's state and back, and the look of their windows.

// The frame of every option dialog: a fixed dialog border with a close box
// and no minimise or maximise button. Owned by its opener, it stays off the
// task bar and opens centred on it.
void makeFixedDialog(QWidget* dialog, int widthTwips, int heightTwips);

// A check box's state from a key read as a number rounded half to even: 0
// clear, 1 ticked, 2 greyed; any other number clears it, as it cannot be a
// state. The user's clicks only tick and clear.
void setCheckFromNumber(QCheckBox* box, double number);
// The state as it is stored: "0", "1" or "2".
std::string checkText(const QCheckBox* box);

// A number as stored: no blank before it, a fraction keeping its decimals.
std::string numberText(double number);
// A text that is a number as a whole (blanks around it allowed), rounded
// half to even into 16 bits; nothing for an empty, partly or wholly
// non-numeric text, or one too large, so that the step reading it is
// skipped.
std::optional<std::int16_t> wholeNumber(const std::string& text);

// Selects the entry at index, or none for -1; false (the box unchanged) for
// an index outside the list.
bool selectIndex(QComboBox* box, int index);

// The index or the text of a box's entry as stored: "-1" and "" with none.
std::string indexText(const QComboBox* box);
std::string entryText(const QComboBox* box);

// A push button of the dialog at its place in twips; only the button made
// the default answers Enter.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height);

// A label of plain text at its place in twips, wrapped at its width and
// set from the top left, as the dialogs' explanations stand.
QLabel* wrappedLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                     int width, int height);

// A tab strip with its panel below the tabs, over the given rectangle in
// twips; the panel stands behind the frames the tabs show.
QTabBar* makeTabStrip(QWidget* parent, const char* name, int left, int top, int width, int height,
                      const QStringList& tabs);

}  // namespace daybrook
