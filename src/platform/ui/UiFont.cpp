#include "platform/ui/UiFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace platform {

namespace {
// Korean system fonts of Windows by their English and Korean names, then Debian's Korean fonts
// (under Wine), then the Latin system fonts as a last resort.
const char16_t* const kPreferred[] = {
    u"Malgun Gothic", u"맑은 고딕",        u"Gulim",    u"굴림",   u"Dotum", u"돋움", u"NanumGothic",
    u"나눔고딕",      u"Noto Sans CJK KR", u"UnDotum",  u"Segoe UI", u"Tahoma", u"Arial",
};
}  // namespace

QStringList UiFontFamilies(const QStringList& installed, const QStringList& first) {
    QStringList wanted = first;
    for (const char16_t* name : kPreferred)
        wanted.append(QString::fromUtf16(name));
    QStringList chosen;
    for (const QString& name : wanted)
        for (const QString& family : installed)
            if (family.compare(name, Qt::CaseInsensitive) == 0 && !chosen.contains(family))
                chosen.append(family);
    return chosen;
}

void ApplyUiFont() {
#ifdef Q_OS_WIN
    const QStringList families = UiFontFamilies(QFontDatabase::families());
    if (families.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setFamilies(families);
    QApplication::setFont(font);
#endif
}

}  // namespace platform
