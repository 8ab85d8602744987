#pragma once
// A signed-in program with one open project for the shell's tests: the
// basic-information database with its lock table and register, a project
// holding the take-off, option and backup tables, and a scripted answerer.
#include "app/appstate.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace shelltest {

inline const QString kMe = QStringLiteral("田中");
inline const QString kOther = QStringLiteral("佐藤");
inline const QString kProjectName = QStringLiteral("物件A");
inline const QString kProject = QStringLiteral("Q80_物件A");

class ShellTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // SetUp's two halves, for a fixture that makes its databases once
    // (DbTest::setUpMadeOnce): the basic information's system tables and the
    // project's tables, made and left open in sys_ and project_; then the
    // signed-in state over them (each opened again when closed).
    void makeDatabases();
    void useDatabases();

    // (user, project, code) into the lock table.
    void lock(const QString& user, const QString& code, const QString& db = kProject);
    QStringList lockRows(); // "user/code" in holder order
    // The first column of every row, as display texts.
    QStringList column(platform::db::Connection& c, const QString& sql);
    // The texts of the message boxes shown so far.
    QStringList boxTexts() const;

    std::unique_ptr<platform::db::Connection> sys_, project_;
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

} // namespace shelltest
