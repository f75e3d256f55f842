/*
 * Holds at most one frameless message dialog at a time, shared through g_instance. load() unloads
 * any earlier instance and creates a new one, InitForm puts in the text and can start the close
 * timer, and unload() stops the timer, ends a modal exec, hides the dialog and schedules its
 * deletion. Each closing path clears g_instance before the object goes, so a later unload() or
 * closeEvent finds nothing more to delete.
 */
#include "forms/FrmFloatMsg.h"

#include "platform/ui/Twips.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/WorkArea.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace forms {

namespace {

FrmFloatMsg* g_instance = nullptr;

// "굴림" where it exists, otherwise the UI font's Korean faces, so Hangul never shows as boxes.
QFont labelFont() {
    QFont font(QStringLiteral("굴림"), 12, QFont::Bold);
    const QStringList families = platform::UiFontFamilies(
        QFontDatabase::families(), {QStringLiteral("굴림"), QStringLiteral("Gulim")});
    if (!families.isEmpty())
        font.setFamilies(families);
    return font;
}

}  // namespace

FrmFloatMsg::FrmFloatMsg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmFloatMsg"));
    // The size is given in twips, 6390 by 765, and converted to pixels for the current screen.
    setFixedSize(platform::TwipsToPixelsX(6390), platform::TwipsToPixelsY(765));
    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setAlignment(Qt::AlignCenter);
    lblMsg_->setFont(labelFont());
    // The label fills the whole dialog because the margins are 0, so clicks reach the label rather
    // than the dialog; the event filter catches them.
    lblMsg_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblMsg_);
    setStyleSheet(QStringLiteral("QDialog#FrmFloatMsg { border: 1px solid #808080; }"));

    platform::KeepInWorkArea(this);

    timer1_.setObjectName(QStringLiteral("Timer1"));
    // The timer calls the static unload(), which closes whatever instance is current; load()
    // unloads the earlier instance first, which stops that instance's timer.
    connect(&timer1_, &QTimer::timeout, this, [] { unload(); });
}

FrmFloatMsg::~FrmFloatMsg() {
    if (g_instance == this)
        g_instance = nullptr;
}

FrmFloatMsg* FrmFloatMsg::loaded() { return g_instance; }

FrmFloatMsg* FrmFloatMsg::load() {
    unload();
    g_instance = new FrmFloatMsg;
    return g_instance;
}

void FrmFloatMsg::unload() {
    FrmFloatMsg* form = g_instance;
    if (!form)
        return;
    // Cleared before done() and hide(), so a handler reached during them sees no instance and does
    // not unload a second time.
    g_instance = nullptr;
    form->timer1_.stop();
    // done() ends a modal exec; the object goes once its events have run.
    form->QDialog::done(QDialog::Rejected);
    form->hide();
    form->deleteLater();
}

void FrmFloatMsg::InitForm(const QString& strMsg, int delayMs) {
    lblMsg_->setText(strMsg);
    if (delayMs > 0) {
        timer1_.setInterval(delayMs);
        timer1_.start();
    }
}

void FrmFloatMsg::closeByUser() {
    // An instance already unloaded but not yet deleted ignores clicks and keys, because g_instance
    // no longer points to it.
    if (timer1_.isActive() && g_instance == this)
        unload();
}

void FrmFloatMsg::mousePressEvent(QMouseEvent* event) {
    event->accept();
    closeByUser();
}

void FrmFloatMsg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        closeByUser();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmFloatMsg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblMsg_ && event->type() == QEvent::MouseButtonPress) {
        closeByUser();
        // Returning true consumes the press so that the label does nothing more with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmFloatMsg::closeEvent(QCloseEvent* event) {
    // Closed by other means (the window manager, Escape): the same as unloading.
    timer1_.stop();
    if (g_instance == this) {
        g_instance = nullptr;
        deleteLater();
    }
    QDialog::closeEvent(event);
}

void FrmFloatMsg::reject() {
    // Escape: the message goes as if unloaded.
    if (g_instance == this)
        unload();
    else
        QDialog::reject();
}

}  // namespace forms
