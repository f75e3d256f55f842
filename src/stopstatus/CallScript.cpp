#include "stopstatus/CallScript.h"

#include <QStringList>

namespace stopstatus {

QString CallScriptText() {
    // The break between the second and third paragraph falls inside a sentence; staff know the
    // script in exactly this shape, so it stays.
    static const QStringList paragraphs{
        QStringLiteral("안녕 하세요 고객님"),
        QStringLiteral(
            "저희쪽에 매월 비용이 발생하는 cs 제품을 사용해 주셨고 이번달에 기간 연장이 되지 않으셨는데요 "
            "개인정보법 변경에"),
        QStringLiteral(
            "따라 사용이 중지된 데이터를 고객의 동의를 받아 보관하지 않으면 삭제를 해야하기때문에 연락 "
            "드렸습니다~"),
        QStringLiteral("이제 프로그램 사용을 중지 하시는 건가요?"),
        QStringLiteral(
            "사용 하지 않는경우 -> 차후 재사용시 쓰실수 있데 데이터를 보관해드릴까요? 사용 중지사유를 "
            "남기게 전산화 되어 있어서 중지사유를 좀 알수 있을까요?"),
        QStringLiteral("사용하는경우 -> 그에 맞게 진행"),
    };
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

}  // namespace stopstatus
