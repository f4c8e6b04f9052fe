#include "platform/GuiSeams.h"

#include <QApplication>
#include <QPalette>

#include "platform/Prompt.h"
#include "platform/QtPrompt.h"
#include "platform/Sound.h"

namespace daybrook {

void installGuiSeams()
{
    setRealPromptFactory([] { return std::make_shared<QtPrompt>(); });
    setBeeper([] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    });
}

QColor greyTextColour()
{
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

}  // namespace daybrook
