/*
 * Builds a notice window that does not block its caller: a plain-text box above an OK button, and
 * a Cancel button that starts hidden. The layout is given in twips and converted to pixels. Each
 * button ends the dialog with its own result, and Escape takes the Cancel path through reject.
 * Every resize reaches Form_Resize, which stretches the box and moves the buttons down so the
 * margins stay as laid out.
 */
#include "server_exchange/frmMsgBox.h"

#include <QPushButton>
#include <QTextEdit>

#include "platform/ProgramInfo.h"

namespace daybrook {

frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent)
{
    // Closing deletes the window, so a pointer kept to it is good only until it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Information");

    box = new QTextEdit(this);
    box->setObjectName("box");
    // Pasted text arrives without formatting; the box never holds rich text.
    box->setAcceptRichText(false);
    box->setGeometry(twipsRect(120, 120, 4335, 3015));

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsRect(1793, 3300, 1095, 315));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(twipsRect(3120, 3300, 1155, 315));
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    resize(twipsToPixels(4680), twipsToPixels(3750));
    cmdOK->setFocus();
}

// Both buttons close the window; it deletes itself (WA_DeleteOnClose).
void frmMsgBox::cmdOK_Click()
{
    done(QDialog::Accepted);
}

void frmMsgBox::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

void frmMsgBox::reject()
{
    cmdCancel_Click();
}

void frmMsgBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmMsgBox::Form_Resize()
{
    // Worked in twips, as the layout is given; a window too small for the
    // box leaves the box at its last size in that direction.
    const int innerWidth = pixelsToTwips(width());
    const int innerHeight = pixelsToTwips(height());
    const int left = pixelsToTwips(box->x());
    const int top = pixelsToTwips(box->y());
    const int boxWidth = innerWidth - 2 * left;
    // Besides the top margin mirrored at the bottom, 630 twips are kept for the button row; at the
    // opening 4680 by 3750 size this gives roughly a 4440 by 2880 box.
    const int boxHeight = innerHeight - 2 * top - 630;
    if (boxWidth >= 0) box->resize(twipsToPixels(boxWidth), box->height());
    if (boxHeight >= 0) box->resize(box->width(), twipsToPixels(boxHeight));
    // The buttons sit 700 twips above the bottom edge, about 3050 at the opening size; their left
    // positions are kept.
    const int buttonTop = twipsToPixels(innerHeight - 700);
    cmdOK->move(cmdOK->x(), buttonTop);
    cmdCancel->move(cmdCancel->x(), buttonTop);
}

}  // namespace daybrook
