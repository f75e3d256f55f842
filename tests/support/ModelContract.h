// Qt's QAbstractItemModelTester on a model (a grid's) for as long as this lives: every breach of the
// item-model contract it reports (a row count that disagrees with the signals, an index out of
// range, a change announced with the wrong rows, ...) fails the running test, with the tester's
// words. Other messages pass on as before.
#pragma once

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace support {

class ModelContract {
public:
    explicit ModelContract(QAbstractItemModel* model) {
        if (live_++ == 0)
            previous_ = qInstallMessageHandler(&ModelContract::handle);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelContract() {
        tester_.reset();
        if (--live_ == 0)
            qInstallMessageHandler(previous_);
    }
    ModelContract(const ModelContract&) = delete;
    ModelContract& operator=(const ModelContract&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (context.category && std::strcmp(context.category, "qt.modeltest") == 0) {
            if (type != QtDebugMsg)
                ADD_FAILURE() << "the grid's model broke Qt's model contract: " << message.toStdString();
            return;
        }
        if (previous_)
            previous_(type, context, message);
    }

    std::unique_ptr<QAbstractItemModelTester> tester_;
    static inline int live_ = 0;
    static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace support
