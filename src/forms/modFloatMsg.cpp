#include "forms/modFloatMsg.h"

#include "forms/FrmFloatMsg.h"

namespace forms {

void ShowFloatMsg(const QString& strMsg, int delayMs, int modal, long /*backColor*/) {
    // One message at a time: a message still on screen goes at once.
    FrmFloatMsg* form = FrmFloatMsg::load();
    form->InitForm(strMsg, delayMs);
    if (modal == 1) {
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        return;
    }
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    form->show();
}

}  // namespace forms
