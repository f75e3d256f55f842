// The program's windows as staff see them, with no server: the main window on a stop list of the
// test's own (a few customers like the demo data's), listed with F5, and its breakdown.
#pragma once

#include "stopstatus/FakeStopListSource.h"

#include "stopstatus/FrmMain.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/StopTrend.h"

#include <memory>

namespace app_test {

inline std::shared_ptr<stopstatus_test::FakeStopListSource> DemoSource() {
    auto source = std::make_shared<stopstatus_test::FakeStopListSource>();
    struct Customer {
        const char *app, *name, *user, *fee, *handler, *reason;
    };
    const Customer customers[] = {
        {"7", "쿼린 유통", "kimcs", "55000", "이영희", "폐업"},
        {"12", "쿼린 세무", "hongkd", "33000", "", ""},
        {"7", "쿼린 유통", "namgung", "1234500", "박지훈", "가격 부담"},
        {"12", "쿼린 세무", "hanbit", "99000", "최수진", "다른 프로그램으로 이전"},
        {"7", "쿼린 유통", "seoyeon", "22000", "김지훈", "연락두절"},
    };
    for (const Customer& c : customers)
        source->addRow({QString::fromUtf8(c.app), QString::fromUtf8(c.name), QString::fromUtf8(c.user),
                        QString::fromUtf8(c.fee), QString::fromUtf8(c.handler), QString::fromUtf8(c.reason)});
    source->trend = std::vector<stopstatus::TrendGroup>{{"2024-01", "폐업", 3, "165000"},
                                                        {"2024-02", "", 2, "66000"},
                                                        {"2024-02", "가격 부담", 1, "1234500"}};
    return source;
}

// The main window loaded as the program loads it (its saved layout included) and shown.
inline std::unique_ptr<stopstatus::FrmMain> OpenMain(std::shared_ptr<stopstatus::StopListSource> source,
                                                     const QString& appTitle) {
    stopstatus::FrmMain::Options options;
    options.openSession = [](const QString&) {};
    options.source = std::move(source);
    options.appTitle = appTitle;
    auto window = std::make_unique<stopstatus::FrmMain>(options);
    window->Form_Load();
    window->show();
    return window;
}

}  // namespace app_test
