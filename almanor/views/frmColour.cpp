/*
 * Builds the colour setup dialog, whose samples each hold a text and a background colour as stored
 * numbers in the settings file's 0x00BBGGRR form. The constructor lays out the samples and buttons
 * in twips and gives every sample its design colours. Form_Load then reads the [colour] keys over
 * those colours through ColourKinds, and a missing or refused key leaves the design colour in
 * place. A press on a sample records its button in gintMouseButton, and the click that follows
 * opens the colour prompt for the text colour (right button) or the background (any other button).
 * Apply and OK write every kind back in ColourKinds order and call SetupDiaryDisplay on the main
 * window; OK closes the dialog only when every key was written.
 */
#include "almanor/views/frmColour.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <vector>

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/modDiary.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

// Starts at 0, which lblColour_Click treats like the left button, so a click with no recorded
// press edits the background.
std::int16_t gintMouseButton = 0;

// The sample numbers are not positions in this array: "today" is the sixth entry but edits sample
// 10. Sample 11, the hour labels, has no kind, so it is never read or written.
const std::array<ColourKind, 17> ColourKinds = {{
    {"normal", 0},
    {"multi", 1},
    {"heading", 2},
    {"weekend", 3},
    {"spanning", 4},
    {"today", 10},
    {"PCFile", 5},
    {"keyword1", 21},
    {"keyword2", 22},
    {"keyword3", 23},
    {"keyword4", 24},
    {"keyword5", 25},
    {"keyword6", 26},
    {"keyword7", 27},
    {"keyword8", 28},
    {"keyword9", 29},
    {"keyword10", 30},
}};

std::int32_t defaultLabelTextColour()
{
    // The one conversion from a screen colour back to a stored one; the other
    // way is toQColor.
    const QColor c = QApplication::palette().color(QPalette::WindowText);
    // Packs 8-bit red, green and blue as 0x00BBGGRR: red (255,0,0) gives 255, blue (0,0,255) gives
    // 0xFF0000, which is 16711680.
    return std::int32_t(c.red()) | (std::int32_t(c.green()) << 8) | (std::int32_t(c.blue()) << 16);
}

std::string ColourHelpText()
{
    const char* lines[] = {
        "Move the mouse onto the 'example' diary grid over the cell you want",
        "to change and then click the RIGHT mouse button to choose the colour",
        "of the text, or click the LEFT mouse button to choose the backcolour",
        "",
        "Click 'Apply' at any time to see what it looks like on the main Diary",
        "",
        "[KEYWORDS NOT IMPLEMENTED IN THIS VERSION]What are the Keywords ?",
        "You can have up to 10 custom keywords which can be displayed in any",
        "colour scheme you like. For example, for business you can have a seperate",
        "colour for sales entries, marketing, admin, different contacts, phone calls,",
        "emails, etc.  ",
        "If you use this at home, you can assign a colour to each person in the",
        "household, so you can quickly see a monthly overview of who is doing what",
    };
    std::string text;
    // Every line, the last included, ends in CR LF, so an empty entry shows as a blank line in the
    // message box.
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// The sample is plain, wrapped text in a box that fills its own background, so the palette that
// paintColours sets is what the user sees; both colours stay 0 until the dialog sets them.
ColourSample::ColourSample(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    paintColours();
}

void ColourSample::setForeColor(std::int32_t colour)
{
    fore_ = colour;
    paintColours();
}

void ColourSample::setBackColor(std::int32_t colour)
{
    back_ = colour;
    paintColours();
}

// Each change rebuilds the palette from both stored values through toQColor, so the sample shows
// exactly the numbers that will be written.
void ColourSample::paintColours()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toQColor(fore_));
    p.setColor(QPalette::Window, toQColor(back_));
    setPalette(p);
}

void ColourSample::mousePressEvent(QMouseEvent* event)
{
    // Only the button is passed on; the dialog notes it before the click that follows on release.
    emit mouseDown(event->button());
    event->accept();
}

void ColourSample::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release after the pointer was dragged off the sample is not a click.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

namespace {

QPushButton* button(QWidget* parent, const char* caption, int top, int width)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    // The buttons share one column 3780 twips from the left and a height of 375 twips; only their
    // top and width vary.
    b->setGeometry(twipsRect(3780, top, width, 375));
    return b;
}

// A font of its own name, which takes no kind from the dialog's font.
QFont fontOf(const char* family, double points)
{
    QFont f(QString::fromUtf8(family));
    // AnyStyle leaves the choice of a substitute to the font matcher when the family is not
    // installed.
    f.setStyleHint(QFont::AnyStyle);
    f.setPointSizeF(points);
    return f;
}

// The samples stand wider than designed (630 from the left, 2700 wide),
// across the room left of the buttons, so that their texts fit.
constexpr int SampleLeft = 180;
constexpr int SampleWidth = 3525;

// The colours each sample was designed with: what it shows until its keys are
// read, and keeps when a key cannot be read. No text colour: the platform's.
struct DesignColour {
    int sample;
    std::int32_t back;
    std::optional<std::int32_t> fore;
};
// Samples 5 and 10 start with sample 0's background and sample 11 with sample 2's, the same
// pairing that cmdRestoreFactory_Click keeps.
const DesignColour DesignColours[] = {
    {0, 0xE0E9E9, std::nullopt}, {1, 0xC0C0FF, 0x0000C0},      {2, 0xC1C8D7, std::nullopt},
    {3, 0xC6DDDD, 0xC0C0C0},     {4, 0xC0C0C0, std::nullopt},  {5, 0xE0E9E9, 0xC00000},
    {10, 0xE0E9E9, 0x000080},    {11, 0xC1C8D7, std::nullopt}, {21, 0xC6DDDD, std::nullopt},
    {22, 0xC6DDDD, 0x000080},    {23, 0xC6DDDD, 0x008000},     {24, 0xC6DDDD, 0xC000C0},
    {25, 0xC6DDDD, 0xC000C0},    {26, 0xC6DDDD, 0xC000C0},     {27, 0xC6DDDD, 0xC000C0},
    {28, 0xC6DDDD, 0xC000C0},    {29, 0xC6DDDD, 0xC000C0},     {30, 0xC6DDDD, 0xC000C0},
};

// The factory backgrounds that "Use Defaults" gives the samples.
struct FactoryBack {
    int sample;
    std::int32_t back;
};
// Only samples 0 to 4 have a factory background; text colours and keyword samples are left as they
// are.
const FactoryBack FactoryBacks[] = {
    {0, 15791348}, {1, 12632319}, {2, 11518402}, {3, 14739945}, {4, 12632256},
};

}  // namespace

// Records the new sample at its index in lblColour and binds that index into both connections, so
// one pair of handlers serves every sample.
ColourSample* frmColour::sample(int index, const char* caption, int left, int top, int width,
                                int height, QWidget* parent)
{
    auto* s = new ColourSample(QString::fromUtf8(caption), parent);
    s->setGeometry(twipsRect(left, top, width, height));
    lblColour[std::size_t(index)] = s;
    connect(s, &ColourSample::mouseDown, this,
            [this, index](Qt::MouseButton b) { lblColour_MouseDown(index, b); });
    connect(s, &ColourSample::clicked, this, [this, index] { lblColour_Click(index); });
    return s;
}

frmColour::frmColour(DiaryMainWindow* mainWindow, QWidget* parent)
    : QDialog(parent), mainWindow_(mainWindow)
{
    setWindowTitle(QStringLiteral("Colour Setup for Diary"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Form_Load later replaces this width with 5355 twips, and the height may grow below if the
    // instructions wrap further.
    setFixedSize(twipsToPixels(5190), twipsToPixels(3990));
    // The samples' texts fill their boxes at the font they were drawn for.
    setFont(dialogDesignFont());

    lbl[6] = new QLabel(QStringLiteral("Select the background colour by clicking the Left Mouse "
                                       "button. Select the text colour with the  Right mouse "
                                       "button."),
                        this);
    lbl[6]->setGeometry(twipsRect(180, 0, 5055, 465));
    lbl[6]->setAlignment(Qt::AlignCenter);
    lbl[6]->setWordWrap(true);
    lbl[6]->setFont(fontOf("Arial", 9.75));
    // Above the samples there is room for the text to take a line more.
    lbl[6]->resize(lbl[6]->width(),
                   std::max(lbl[6]->height(), lbl[6]->heightForWidth(lbl[6]->width())));

    sample(2, "Titles", SampleLeft, 630, SampleWidth, 465, this);
    lblColour[2]->setAlignment(Qt::AlignCenter);
    lblColour[2]->setFont(fontOf("Arial Black", 12));
    sample(0, "Normal Events in Diary", SampleLeft, 1080, SampleWidth, 465, this);
    sample(10, "Todays Schedule (useful if this  stands out during monthly view)", SampleLeft, 1530,
           SampleWidth, 465, this);
    sample(5, "PC File Usage", SampleLeft, 1980, SampleWidth, 375, this);
    sample(1, "Warning - Multiple appointments in same timeslot", SampleLeft, 2340, SampleWidth,
           465, this);
    sample(4, "Appointments spanning multiple timeslots (Mark as busy time)", SampleLeft, 2790,
           SampleWidth, 645, this);
    sample(3, "Sat / Sun", SampleLeft, 3420, SampleWidth, 375, this);
    // The hour labels lie under the samples and stay hidden; they only carry the titles' colours.
    sample(11, "", 180, 1080, 825, 2715, this);
    lblColour[11]->setFont(fontOf("Arial Black", 12));
    lblColour[11]->hide();
    // Where a wider font stands in for Arial the instructions take a line
    // more: the samples move down to make room, and the dialog grows.
    const int shift = lbl[6]->geometry().bottom() + 1 - lblColour[2]->y();
    if (shift > 0) {
        for (int i : {2, 0, 10, 5, 1, 4, 3})
            lblColour[std::size_t(i)]->move(lblColour[std::size_t(i)]->pos() + QPoint(0, shift));
        setFixedSize(width(), std::max(height(),
                                       lblColour[3]->geometry().bottom() + 1 + twipsToPixels(180)));
    }

    OKButton = button(this, "OK", 630, 1215);
    OKButton->setDefault(true);
    CancelButton = button(this, "Cancel", 1170, 1215);
    cmdApply = button(this, "Apply", 1800, 1185);
    cmdRestoreFactory = button(this, "Use Defaults", 2340, 1185);
    cmdHelp = button(this, "Help", 2880, 1185);
    // Keywords are not in use: the box and the frame of keyword samples stay
    // hidden.
    chkUseKeyword = new QCheckBox(QStringLiteral("use keywords"), this);
    chkUseKeyword->setGeometry(twipsRect(3780, 3420, 1275, 375));
    chkUseKeyword->hide();
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(twipsRect(5310, 630, 1545, 2715));
    Frame1->hide();
    // The keyword samples stand inside the hidden frame at 270-twip steps: sample 21 at 0, sample
    // 30 at 2430.
    for (int i = 21; i <= 30; ++i) sample(i, "Keyword", 0, 270 * (i - 21), 1545, 255, Frame1);

    const std::int32_t defaultText = defaultLabelTextColour();
    // Every sample created above has an entry here, so none of them shows the 0 it starts with,
    // and a design colour without a text colour takes the platform's label colour as a stored
    // number.
    for (const DesignColour& d : DesignColours) {
        lblColour[std::size_t(d.sample)]->setBackColor(d.back);
        lblColour[std::size_t(d.sample)]->setForeColor(d.fore.value_or(defaultText));
    }

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    // Escape and the title bar's close button end the dialog as Cancel does.
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdRestoreFactory, &QPushButton::clicked, this, [this] { cmdRestoreFactory_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });

    // Runs last, so that the colours read land on samples that already hold their design colours.
    Form_Load();
}

bool frmColour::WriteINI_Font(ColourSample& lbl, const std::string& title)
{
    // Writes both keys of one kind in a single call as decimal text of the stored number: a
    // background of 0x0000FF is written as "255".
    return writeSettingsReported(
        {{"colour", title + "_ForeColor", std::to_string(lbl.ForeColor())},
         {"colour", title + "_BackColor", std::to_string(lbl.BackColor())}},
        glbIniFile);
}

bool frmColour::SaveDisplaySettings()
{
    // The cursor is restored on both paths, and the kinds before a failure stay written while the
    // later ones are not.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = true;
    for (const ColourKind& k : ColourKinds) {
        if (!WriteINI_Font(*lblColour[std::size_t(k.sample)], k.title)) {
            written = false;
            break;
        }
    }
    QGuiApplication::restoreOverrideCursor();
    return written;
}

void frmColour::readColourKey(ColourSample& lbl, const std::string& title, bool text)
{
    const std::string key = title + (text ? "_ForeColor" : "_BackColor");
    // For the title "normal" with text set, the key read is normal_ForeColor.
    const auto colour = colourFromText(ReadINI(glbIniFile, "colour", key));
    // A value the views would refuse is refused here too, so that it is not
    // saved back as if it had been chosen.
    if (!colour || !colourAccepted(*colour)) {
        // The sample keeps its current colour, its design colour during a load, and the flag
        // leaves the summary to LoadDisplaySettings.
        WriteLog("Error reading ini values for colour setting :" + title + "  using defaults", 0);
        keyReadFailed_ = true;
        return;
    }
    if (text)
        lbl.setForeColor(*colour);
    else
        lbl.setBackColor(*colour);
}

void frmColour::ReadINI_AndApplyFont(ColourSample& lbl, const std::string& title)
{
    // The text key is read first, then the background key; each can fail alone, so one bad key
    // keeps only that one colour.
    readColourKey(lbl, title, true);
    readColourKey(lbl, title, false);
}

void frmColour::LoadDisplaySettings()
{
    for (const ColourKind& k : ColourKinds)
        ReadINI_AndApplyFont(*lblColour[std::size_t(k.sample)], k.title);
    // One summary line is logged after all 34 keys are read, however many of them failed.
    if (keyReadFailed_)
        WriteLog(
            "I couldnt find one of the colour settings in the INI file - you may want to "
            "press the 'use default' button to restore factory settings",
            0);
}

void frmColour::Form_Load()
{
    // The hour labels get a fixed text; their colours come from the titles.
    lblColour[11]->setText(toDisplay("8am\r\n\r\n9am\r\n\r\n10am\r\n"));
    setFixedWidth(twipsToPixels(5355));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives pending events, such as the cursor change, a turn before the read.
    QCoreApplication::processEvents();
    LoadDisplaySettings();
    QGuiApplication::restoreOverrideCursor();
}

void frmColour::lblColour_MouseDown(int index, Qt::MouseButton button)
{
    // The index is not kept; the click that follows passes its own.
    gintMouseButton = button == Qt::RightButton ? 2 : 1;
}

void frmColour::lblColour_Click(int index)
{
    // No hourglass here: the colour dialog opens at once and would show it.
    ColourSample* lbl = lblColour[std::size_t(index)];
    const bool text = gintMouseButton == 2;
    const std::int32_t preset = text ? lbl->ForeColor() : lbl->BackColor();
    const auto chosen = thePrompt().chooseColour(std::uint32_t(preset));
    // A cancelled prompt gives back the preset, which changes nothing; a chosen value keeps only
    // its low 24 bits, so 0xFF123456 is stored as 0x123456.
    const std::int32_t colour = chosen ? std::int32_t(*chosen & 0xFFFFFF) : preset;

    // The hidden hour labels share the titles' colours.
    std::vector<int> targets{index};
    // A pick on either the titles or the hour labels sets both; any other sample changes alone.
    if (index == 2 || index == 11) targets = {2, 11};
    for (int i : targets) {
        if (text)
            lblColour[std::size_t(i)]->setForeColor(colour);
        else
            lblColour[std::size_t(i)]->setBackColor(colour);
    }
}

void frmColour::cmdRestoreFactory_Click()
{
    for (const FactoryBack& f : FactoryBacks)
        lblColour[std::size_t(f.sample)]->setBackColor(f.back);
    // These copies come after the loop, so samples 5, 10 and 11 take the factory values just given
    // to samples 0 and 2.
    lblColour[5]->setBackColor(lblColour[0]->BackColor());
    lblColour[10]->setBackColor(lblColour[0]->BackColor());
    lblColour[11]->setBackColor(lblColour[2]->BackColor());
}

void frmColour::cmdApply_Click()
{
    // The keys written before a failure show, as they will at the next start.
    (void)SaveDisplaySettings();
    if (mainWindow_) SetupDiaryDisplay(*mainWindow_);
}

void frmColour::OKButton_Click()
{
    // OK always applies the settings to the main window, even when a write failed and the dialog
    // stays open.
    keyReadFailed_ = false;
    const bool written = SaveDisplaySettings();
    if (mainWindow_) SetupDiaryDisplay(*mainWindow_);
    // Colours not saved keep the dialog open, for another try or Cancel.
    if (written) accept();
}

void frmColour::CancelButton_Click()
{
    // Nothing is written here; colours already saved by Apply stay in the settings file.
    reject();
}

void frmColour::cmdHelp_Click()
{
    thePrompt().messageBox(ColourHelpText(), PromptButtons::OK, PromptIcon::Information,
                           "Setting Up the Colours");
}

}  // namespace daybrook
