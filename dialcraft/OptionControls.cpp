/*
 * Helpers shared by the option dialogs. Reading and writing come in matched pairs, so a key loaded
 * into a check box or combo box goes back out in the same text form. The builders place buttons,
 * labels and tab strips at design positions in twips, turned into pixels through twipsRect, so
 * every dialog keeps one coordinate system.
 */
#include "dialcraft/OptionControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <cmath>
#include <cstdlib>

#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

void makeFixedDialog(QWidget* dialog, int widthTwips, int heightTwips)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    dialog->setFont(dialogDesignFont());
}

void setCheckFromNumber(QCheckBox* box, double number)
{
    // Rounding first means a fraction still picks a state: 2.5 and 1.5 both round to 2 and grey
    // the box, while 0.5 rounds to 0 and clears it.
    const std::int64_t state = roundHalfEven(number);
    if (state == 2) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        // Greyed from the file only: the user's first click ticks the box,
        // later clicks clear and tick it.
        auto* once = new QObject(box);
        // The helper object is the connection's context: once it is deleted the connection goes
        // with it, so only the first click turns tristate off. deleteLater waits until this slot
        // has returned before deleting it.
        QObject::connect(box, &QCheckBox::clicked, once, [box, once] {
            box->setTristate(false);
            once->deleteLater();
        });
    } else {
        // Turns off a tristate left by an earlier greyed load, so clicks only move between ticked
        // and clear.
        box->setTristate(false);
        box->setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

std::string checkText(const QCheckBox* box)
{
    switch (box->checkState()) {
        case Qt::Checked:
            return "1";
        case Qt::PartiallyChecked:
            return "2";
        default:
            return "0";
    }
}

std::string numberText(double number)
{
    return trim(Str(number));
}

std::optional<std::int16_t> wholeNumber(const std::string& text)
{
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    // The whole text must be used up: "12abc" stops at 'a' and is refused, while "1e999" parses to
    // infinity and "nan" to NaN, and isfinite refuses both.
    if (end != t.c_str() + t.size() || !std::isfinite(value)) return std::nullopt;
    return toInt16(value);
}

bool selectIndex(QComboBox* box, int index)
{
    // -1 is let through because a combo box takes it as no selection; an index equal to count is
    // already past the last entry.
    if (index < -1 || index >= box->count()) return false;
    box->setCurrentIndex(index);
    return true;
}

std::string indexText(const QComboBox* box)
{
    return std::to_string(box->currentIndex());
}

std::string entryText(const QComboBox* box)
{
    // An editable box can show typed text with no entry selected; testing the index keeps that
    // text out of what is stored.
    return box->currentIndex() < 0 ? std::string() : fromTyped(box->currentText());
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(twipsRect(left, top, width, height));
    button->setAutoDefault(false);
    return button;
}

QLabel* wrappedLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                     int width, int height)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(twipsRect(left, top, width, height));
    return label;
}

QTabBar* makeTabStrip(QWidget* parent, const char* name, int left, int top, int width, int height,
                      const QStringList& tabs)
{
    auto* strip = new QTabBar(parent);
    strip->setObjectName(QString::fromLatin1(name));
    strip->setExpanding(false);
    strip->setDrawBase(false);
    for (const QString& tab : tabs) strip->addTab(tab);
    const QRect area = twipsRect(left, top, width, height);
    // A desktop font wider than the design's would hide the last tabs behind
    // scroll arrows: the captions get a little smaller until every tab shows.
    for (QFont f = strip->font(); strip->sizeHint().width() > area.width() && f.pointSizeF() > 6;) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        strip->setFont(f);
    }
    const int tabsHeight = strip->sizeHint().height();
    strip->setGeometry(area.left(), area.top(), area.width(), tabsHeight);
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name) + QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    // The panel starts one pixel above the tabs' bottom so their edge and its border overlap: with
    // 24-pixel tabs in a 200-pixel area it begins at 23 and is 177 high.
    panel->setGeometry(area.left(), area.top() + tabsHeight - 1, area.width(),
                       area.height() - tabsHeight + 1);
    panel->lower();
    strip->raise();
    return strip;
}

}  // namespace daybrook
