/*
 * Builds the program's splash window and runs the start-up checks behind it. Form_Load takes the
 * one-copy lock, finds and reads the settings file, and stores and checks the data folder. It then
 * shows the splash, creates the main window and hands the splash to that window's Load. Without a
 * readable settings file it starts the companion program from the program folder and ends. The
 * pictures are painted in code into pixmaps shown by labels, and paintEvent adds the frame and
 * rule. A single-shot timer shows the main window and closes the splash after three seconds.
 */
#include "almanor/frmStartup.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <memory>

#include "almanor/frmClientDiaryMain.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/SingleInstance.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

// The sizes are given in twips and turned into whole pixels by integer division.
constexpr int SplashWidth = 4290 / TwipsPerPixel;
constexpr int SplashHeight = 3810 / TwipsPerPixel;
const QColor DarkRed(0x80, 0, 0);

// Held for the program's life: the lock that keeps a second copy out.
std::unique_ptr<SingleInstance>& instanceLock()
{
    // This is a function-local static, so the lock is made on first use and lives until the
    // program exits.
    static std::unique_ptr<SingleInstance> lock;
    return lock;
}

// The product's pictures: a calendar page, a clock and a task list.
QPixmap calendarPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(2, 4, size - 4, size - 6);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 5, 5);
    p.setBrush(DarkRed);
    // The header band covers the top quarter of the page in dark red, with the same rounded
    // corners as the page.
    p.drawRoundedRect(QRectF(page.left(), page.top(), page.width(), size / 4.0), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    // Seven columns of dots fill the page less a 4-pixel margin each side. At size 64 the page is
    // 60 wide, so a cell is 52/7, about 7.4 pixels, and each dot's radius is about 1.9.
    const double cell = (page.width() - 8) / 7.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) {
            // One dot, in the second row and fourth column, is red; the brush goes back to grey
            // after each dot.
            if (r == 1 && c == 3) p.setBrush(DarkRed);
            p.drawEllipse(QPointF(page.left() + 4 + cell * (c + 0.5),
                                  page.top() + size / 4.0 + 6 + cell * (r + 0.5)),
                          cell / 4, cell / 4);
            p.setBrush(QColor(0x90, 0x90, 0x90));
        }
    return pm;
}

QPixmap clockPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 2));
    p.setBrush(QColor(0xF0, 0xF4, 0xFF));
    const QPointF c(size / 2.0, size / 2.0);
    p.drawEllipse(c, size / 2.0 - 2, size / 2.0 - 2);
    // The hands point to twelve and three, a third and a quarter of the size long.
    p.drawLine(c, c + QPointF(0, -size / 3.0));
    p.drawLine(c, c + QPointF(size / 4.0, 0));
    return pm;
}

QPixmap listPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(QColor(0xFF, 0xFB, 0xE0));
    p.drawRect(QRectF(3, 2, size - 6, size - 4));
    for (int i = 0; i < 4; ++i) {
        // Four rows are spread over the page height, and each gets a green tick and a grey line.
        const double y = 8 + i * (size - 14) / 4.0;
        p.setPen(QPen(QColor(0x20, 0x80, 0x20), 2));
        p.drawLine(QPointF(7, y + 2), QPointF(9, y + 4));
        p.drawLine(QPointF(9, y + 4), QPointF(13, y - 1));
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.2));
        p.drawLine(QPointF(16, y + 2), QPointF(size - 7, y + 2));
    }
    return pm;
}

QLabel* picture(QWidget* parent, const QPixmap& pm, int x, int y)
{
    auto* label = new QLabel(parent);
    label->setPixmap(pm);
    // The label is sized to the pixmap, so the picture is neither scaled nor cut.
    label->setGeometry(x, y, pm.width(), pm.height());
    return label;
}

}  // namespace

QString splashVersionText()
{
    // For example, major 2 and minor 5 give "v2.5". The label shows "V 0.0.0" until Form_Load
    // finds the settings file.
    return QStringLiteral("v%1.%2").arg(DAYBROOK_VERSION_MAJOR).arg(DAYBROOK_VERSION_MINOR);
}

frmStartup::frmStartup(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStartup"));
    setFixedSize(SplashWidth, SplashHeight);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Without auto-fill, the white palette would not paint the background.
    setAutoFillBackground(true);

    Image1 = picture(this, calendarPicture(64), (SplashWidth - 64) / 2, 16);

    Label1 = new QLabel(QStringLiteral("Daybrook"), this);
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSize(24);
    title.setBold(true);
    title.setItalic(true);
    Label1->setFont(title);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, DarkRed);
    Label1->setPalette(red);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(8, 84, SplashWidth - 16, 44);

    lblVersion = new QLabel(QStringLiteral("V 0.0.0"), this);
    QFont version(QStringLiteral("MS Sans Serif"));
    version.setPointSize(12);
    version.setBold(true);
    lblVersion->setFont(version);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setGeometry(8, 130, SplashWidth - 16, 26);

    Image2 = picture(this, clockPicture(40), 40, SplashRuleY + 20);
    Image3 = picture(this, listPicture(40), SplashWidth - 80, SplashRuleY + 20);

    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    centreOnScreen(this);
}

void frmStartup::paintEvent(QPaintEvent* event)
{
    // The base paint runs first, so the frame and rule are drawn on top of the filled background.
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The frame: 4 pixels along the top and left, 2 along the others.
    p.drawRect(0, 0, width(), 4);
    p.drawRect(0, 0, 4, height());
    p.drawRect(0, height() - 2, width(), 2);
    p.drawRect(width() - 2, 0, 2, height());
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(16, SplashRuleY, width() - 16, SplashRuleY);
}

bool frmStartup::handOverToDialcraft()
{
    WriteLog("No settings file - starting Dialcraft.exe to create it: " + glbIniFile, 0);
    StartProgram(joinPath(programFolder(), "Dialcraft.exe"), 0);
    endProgram(0);
    return false;
}

bool frmStartup::Form_Load()
{
    // Before anything is read or logged.
    auto& lock = instanceLock();
    // Drops any lock an earlier Load took before taking a new one, so only one is held.
    lock.reset();
    lock = std::make_unique<SingleInstance>(programFolder(), "almanor");
    if (lock->heldByAnother()) {
        thePrompt().messageBox("Corvane Softwares Diary is already running", PromptButtons::OK,
                               PromptIcon::None, "");
        endProgram(0);
        return false;
    }
    // A folder that cannot be written is told as the data folder's is, and
    // the start goes on as it does for that: the diary can still be read.
    if (!lock->isFirst()) reportLockNotMade(*lock);

    glbIniFile = resolveFileNoCase(joinPath(programFolder(), "Daybrook.ini"));
    // A missing settings file here, and below one that cannot be opened, both hand over and end
    // this program.
    if (!fileExists(glbIniFile)) return handOverToDialcraft();
    lblVersion->setText(splashVersionText());
    const std::string dataPath = ReadINI(glbIniFile, "diary", "dataPath");

    QFile settings(QString::fromStdString(glbIniFile));
    if (!settings.open(QIODevice::ReadOnly)) return handOverToDialcraft();
    settings.close();

    glbDiaryDatapath = dataPath;
    // An empty folder passes here: the main window asks for one.
    if (!trim(dataPath).empty()) {
        std::string probe = nativePath(dataPath);
        ValidateDataPath(probe);
    }

    repaint();
    glbLogLevel = 1;
    show();
    Timer1->start();
    // Gives the splash its paint events before the main window is made and loaded in the lines
    // below.
    processEventsWithoutInput();
    main_ = new frmClientDiaryMain;
    // The main window gets the splash so that it can close it once the month is loaded.
    main_->Form_Load(this);
    return true;
}

void frmStartup::Timer1_Timer()
{
    // main_ is a QPointer, so a main window that is already gone is skipped and only the splash
    // closes.
    if (main_) main_->show();
    close();
}

}  // namespace daybrook
