// The calculation project is made once per build of the test program and
// copied for each test (support/calc_project.h, support/made_once.h). On
// both backends: a test's project holds every row the kept state holds, and
// what a test writes never reaches that state, so no later test sees it.
#include "support/calc_project.h"

#include "support/dbtest.h"
#include "support/made_once.h"

#include <QDir>
#include <algorithm>

namespace calc_project_copy_test {

namespace {

using platform::db::Backend;
using platform::db::Connection;

class CalcProjectCopyTest : public testsupport::CalcProject {
protected:
    // Every row of every table of the project, sorted, per table.
    static std::map<QString, QStringList> dump(Connection& c)
    {
        std::map<QString, QStringList> out;
        for (const auto& t : schema::systemDatabase(schema::kProjectTemplate)->def.tables) {
            QStringList rowsOf;
            for (auto rs = c.query(QStringLiteral("SELECT * FROM [%1]").arg(t.name)); !rs->eof(); rs->moveNext()) {
                QStringList cells;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    cells << rs->value(i).toDisplayText();
                rowsOf << cells.join(u'|');
            }
            rowsOf.sort();
            out[t.name] = rowsOf;
        }
        return out;
    }
};

TEST_P(CalcProjectCopyTest, AnotherCopyHoldsTheStateThisTestBeganWithAndNothingItWrote)
{
    const auto began = dump(*db());
    ASSERT_FALSE(began.at(QStringLiteral("O_仕上拾Ｄ１")).isEmpty());
    // This test's writes: a room of its own, the job name changed.
    {
        auto c = db();
        addRoom(*c, 9, QStringLiteral(" 109"), QStringLiteral(" 1"), QStringLiteral("事務室"), {{9, 1, 1, 1, "A*B"}});
        c->execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = 'この試験だけ'"));
    }
    ASSERT_NE(dump(*db()), began);

    // The state the next test copies: the kept one (made by the first test
    // of this build, this one or another).
    const testsupport::FixtureSnapshot snapshot(QStringLiteral("calc"), backend());
    ASSERT_TRUE(snapshot.ready());
    const QStringList note = snapshot.note().split(u'\n');
    ASSERT_GE(note.size(), 2);
    const QString project = QStringLiteral("Q80_計算");
    if (backend() == Backend::Sqlite) {
        const QString other = QDir(tempPath()).filePath(QStringLiteral("next"));
        snapshot.copyFilesTo(other);
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.database = project;
        cs.file = other + QStringLiteral("/share/TEV8SVQZ/QZ/DATA/") + project + QStringLiteral(".MDF");
        auto c = Connection::open(cs);
        EXPECT_EQ(dump(*c), began);
        return;
    }
    const QByteArray server = testsupport::pgServerConninfo();
    const QByteArray next = testsupport::createPgTestDatabase(server, snapshot.pgDatabase());
    {
        platform::db::ConnectionSettings cs = testsupport::pgServerSettings(QString::fromUtf8(server));
        cs.serverDatabase = QString::fromLatin1(next);
        cs.database = note[0] + project;
        auto c = Connection::open(cs);
        EXPECT_EQ(dump(*c), began);
    }
    testsupport::dropPgTestDatabase(server, next);
}

TEV_DB_TEST_SUITE(CalcProjectCopyTest);

} // namespace

} // namespace calc_project_copy_test
