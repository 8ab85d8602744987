#pragma once
// A signed-in program with the project "計算" (database Q80_計算) whose data is
// complete as a project entered through the screens has it: the job data and
// floors (two general floors, per-floor summaries), finish class 11 with its
// name, the cost-item structure 01 / 010 / 01, a finish list of three
// finishes (1 and 2 alike, 3 with another spec), the name, unit and
// cost-item masters those codes need, and three rooms of class 11 whose
// items copy their finish-list lines, each with 区分, SEQNO and keys.
// A 計算 of it finds nothing and calculates; the tests spoil one thing at a
// time. The tests of 計算, ﾁｪｯｸ and ｴﾗｰ open it through the program's wiring.
#include "projects/new_project_fixture.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "main/calc_commands.h"
#include "main/program.h"
#include "projects/new_project.h"
#include "shell/ui/mdi_data_main.h"
#include "support/made_once.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace testsupport {

using platform::db::Connection;

class CalcProject : public filestest::NewProject {
protected:
    // The calculation method the shell's 計算 runs with (0 checks and
    // calculates, 1 without the formula check); empty: cancelled.
    struct FixedMethod : wiring::MethodChooser {
        std::optional<int> method = 0;
        std::optional<int> choose(QWidget*) override { return method; }
    };

    static inline const QString kName = QStringLiteral("計算");
    static inline const QString kDatabase = QStringLiteral("Q80_計算");

    // The project is made and filled once per build of the test program and
    // backend; each test gets a copy of that state (support/made_once.h),
    // its own as if it had made it.
    void SetUp() override
    {
        testsupport::FixtureSnapshot snapshot(snapshotName() + spareSuffix(), backend());
        if (useSnapshot(snapshot, &masters_))
            return;
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        masters_ = newShellMasters();
        ASSERT_EQ(projects::CreateProject(s_, kName, QStringLiteral("K-01")).outcome, projects::NewProjectOutcome::Created)
            << boxes().toStdString();
        closeProject();
        fillMasters();
        {
            auto c = db();
            fillOutline(*c);
            fillFinishList(*c);
            fillRooms(*c);
        }
        addToState();
        if (HasFatalFailure())
            return;
        keepSnapshot(snapshot, &masters_);
    }
    // The name of the kept state. A fixture built on this one that adds to
    // the project for all its tests names a state of its own and adds in
    // addToState, so that its additions are kept with it.
    virtual QString snapshotName() const { return QStringLiteral("calc"); }
    virtual void addToState() {}
    void TearDown() override
    {
        releaseReader();
        program_.reset();
        masters_.clear();
        NewProject::TearDown();
    }

    std::unique_ptr<Connection> db() { return s_.openDatabase(kDatabase); }

    // The shell of the project, the method chooser in place of the dialog.
    QPointer<MDI_data_main> openShell() { return openShellOf(kName); }
    // The same for another project of the folder.
    QPointer<MDI_data_main> openShellOf(const QString& name)
    {
        releaseReader();
        program_ = std::make_unique<wiring::Program>(s_);
        program_->calcCommands().setMethodChooser(&method_);
        projects::OpenRequest r;
        r.projectName = name;
        EXPECT_TRUE(program_->opener().open(r)) << boxes().toStdString();
        return program_->opener().shell();
    }
    // The shell's 増減式チェック: off lets the checks of a run apply their
    // formula rules (the run's formula check among them).
    static void setFormulaCheckSwitch(MDI_data_main& shell, bool on)
    {
        QAction* a = shell.action(QStringLiteral("SkipZogen"));
        if (a->isChecked() != on)
            a->trigger();
    }

    // 計算 by the shell's button, printing declined; the boxes shown.
    QStringList calculate(MDI_data_main& w)
    {
        releaseReader();
        messages_->clear();
        messages_->answer(platform::mb::No);
        w.button(QStringLiteral("Com_H10"))->click();
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }

    // One connection to the project for the questions of one look at its
    // tables: while a Reading lives, rows() and reader() ask on the kept
    // reader below, which stays the same (not opened again for a replaced
    // file) until the Reading ends. Nothing of the program may run while it
    // lives; a Reading inside another uses the outer one's connection.
    class Reading {
    public:
        explicit Reading(CalcProject& p) : p_(p)
        {
            if (!p_.reading_) {
                p_.reading_ = &p_.keptReader();
                outer_ = true;
            }
        }
        ~Reading()
        {
            if (outer_)
                p_.reading_ = nullptr;
        }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        CalcProject& p_;
        bool outer_ = false;
    };
    // The connection of the Reading that lives, else the test's kept reader.
    // `own` is kept for the callers; the kept reader answers instead of a
    // connection opened for each question (each open reads the project's
    // whole catalogue).
    Connection& reader(std::unique_ptr<Connection>& own)
    {
        (void)own;
        if (reading_)
            return *reading_;
        return keptReader();
    }
    // Closes the kept reader, so that no check of the program finds the
    // project in use by the test: openShell() and calculate() call it, and a
    // test calls it before it runs a step that checks (a copy, a detach, an
    // export of the project).
    void releaseReader()
    {
        if (reading_ == kept_.get())
            reading_ = nullptr;
        if (kept_)
            kept_->close();
        kept_.reset();
    }

    // Rows of a query, the columns joined by "|", trimmed.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        std::unique_ptr<Connection> own;
        Connection& c = reader(own);
        for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
    // The data files of `database` anywhere under the data root.
    QStringList filesOf(const QString& database)
    {
        QStringList out;
        for (QDirIterator it(s_.shareRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            if (QFileInfo(f).fileName().startsWith(database, Qt::CaseInsensitive))
                out << f;
        }
        return out;
    }
    // What 計算 gives: the quantities per room and finish, and the cost-item
    // summary; `before` are further statements whose rows come first.
    QStringList quantitiesOf(const QString& database, const QStringList& before = {})
    {
        auto c = s_.openDatabase(database);
        QStringList out;
        QStringList statements = before;
        statements << QStringLiteral("SELECT 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量 FROM C_仕上拾D9 ORDER BY 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上")
                   << QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 数量, 変換後数量 FROM 科目別集計 ORDER BY 出力順, SEQ");
        for (const QString& sql : statements) {
            for (auto rs = c->query(sql); !rs->eof(); rs->moveNext()) {
                QStringList cells;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    cells << rs->value(i).toDisplayText().trimmed();
                out << cells.join(u'|');
            }
            out << QStringLiteral("--");
        }
        return out;
    }

    // 計算 of project `name` of the folder through its shell; the boxes shown.
    QStringList calculateProject(const QString& name)
    {
        QPointer<MDI_data_main> w = openShellOf(name);
        if (w.isNull())
            return {QStringLiteral("not opened")};
        setFormulaCheckSwitch(*w, false);
        const QStringList shown = calculate(*w);
        EXPECT_TRUE(w->close());
        program_.reset();
        return shown;
    }

    // The proof errors of the project as "SEQNO 区分名 エラーＮＯ レベル".
    QStringList findings()
    {
        return rows(QStringLiteral("SELECT SEQNO, 区分名, エラーＮＯ, レベル FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY 区分, SEQNO, エラーＮＯ"));
    }

    // One take-off line: room key, item, line, finish (1 to 3; 0 a formula
    // line continuing the item), formula.
    struct Line {
        int room, item, line, finish;
        const char* formula;
    };
    // A room of class 11 on `floor` with its lines.
    void addRoom(Connection& c, int key, const QString& number, const QString& floor, const QString& name,
                 const std::vector<Line>& lines)
    {
        c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 枝番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, "
                                 "部屋ＮＯ, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, 最大寸法Ｘ, 最大寸法Ｙ, ﾀｲﾌﾟ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, "
                                 "部分別ｺｰﾄﾞ, ＳＥＱＮＯ, ショットコード, ｶﾃｺﾞﾘ) "
                                 "VALUES ('D1', ?, ?, ?, ?, 11, ?, '  ', ?, '001', ?, '1', '540', '320', '1', '540', '320', '250', "
                                 "'60', '   ', ?, 0, 0)"),
                  {key, key, key, key, floor, number, name, key * 100});
        for (const Line& l : lines) {
            const int seq = key * 100 + l.item * 10 + l.line;
            if (l.finish == 0) {
                c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, キー１, キー２, キー３, 増減式, "
                                         "ＳＥＱＮＯ, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('D9', ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                          {key, l.item, seq, key, l.item, l.line, QString::fromUtf8(l.formula), seq});
                continue;
            }
            const Finish& f = kFinishes[size_t(l.finish - 1)];
            c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, "
                                     "仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                     "振替科目, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 増減式, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 合成ﾌﾗｸﾞ, "
                                     "結合ﾌﾗｸﾞ) VALUES ('D9', ?, ?, ?, ?, ?, ?, '001', ?, '001', ?, '010', '001', '010', '01', "
                                     "?, ?, '2', ?, ?, ?, 0, 0)"),
                      {key, l.item, seq, key, l.item, l.line, QString::fromUtf8(f.code), QString::fromUtf8(f.code),
                       QString::fromUtf8(f.name), QString::fromUtf8(f.spec), QString::fromUtf8(l.formula), seq, seq});
        }
    }

    // Names put into the project's name master (a name of the same codes replaced).
    struct Name {
        const char *table, *cls, *c1, *c2, *c3, *name;
    };
    void putNames(std::initializer_list<Name> names)
    {
        for (const auto& n : names) {
            names_->execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ? AND 分類3 = ?").arg(QString::fromUtf8(n.table)),
                            {QString::fromUtf8(n.c1), QString::fromUtf8(n.c2), QString::fromUtf8(n.c3)});
            names_->execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)")
                                .arg(QString::fromUtf8(n.table)),
                            {QString::fromUtf8(n.cls), QString::fromUtf8(n.c1), QString::fromUtf8(n.c2),
                             QString::fromUtf8(n.c3), QString::fromUtf8(n.name)});
        }
    }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
    FixedMethod method_;

private:
    Connection* reading_ = nullptr;
    // One connection to the project for rows() and reader() outside a
    // Reading, opened at the first question. On SQLite it is opened again
    // when the path names another file since (the program replaced it), so
    // that it never reads a file the project no longer is.
    std::unique_ptr<Connection> kept_;
    QString keptFile_;
    std::pair<dev_t, ino_t> keptId_{};

    static std::pair<dev_t, ino_t> fileIdentity(const QString& file)
    {
        struct stat st {};
        if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
            return {};
        return {st.st_dev, st.st_ino};
    }
    Connection& keptReader()
    {
        if (kept_ && !keptFile_.isEmpty() && fileIdentity(keptFile_) != keptId_)
            releaseReader();
        if (!kept_) {
            kept_ = db();
            keptFile_ = kept_->backend() == platform::db::Backend::Sqlite ? kept_->settings().file : QString();
            keptId_ = fileIdentity(keptFile_);
        }
        return *kept_;
    }

    struct Finish {
        const char *code, *name, *spec;
    };
    static constexpr Finish kFinishes[3] = {{"0000000001", "ビニル床シート", "t2.0"},
                                            {"0000000002", "ビニル床シート", "t2.0"},
                                            {"0000000003", "ビニル床シート", "t2.5"}};

    // The names of the codes the data uses, in the project's name master, and
    // the unit of square metres.
    void fillMasters()
    {
        putNames({
            {"種目名称", "1", "01", "000", "000", "内装工事"}, {"科目名称", "3", "01", "010", "000", "床仕上"},
            {"部位名称", "4", "00", "000", "001", "床"},      {"集計名称", "5", "00", "000", "001", "床"},
            {"集計名称", "5", "00", "000", "01", "床"},
            {"部屋名称", "7", "00", "000", "001", "事務室"},   {"材料名称", "8", "00", "010", "001", "ビニル床シート"},
            {"区分名称", "C", "00", "000", "011", "一般"},
        });
        auto units = s_.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '2'"));
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('2', '㎡', '1')"));
    }

    // Floors 1 and 2 summarised per floor; class 11, summarised by class
    // inside; cost-item summary layout 1 (work kind, cost item, summary code)
    // with one path.
    static void fillOutline(Connection& c)
    {
        c.execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
        c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '', V4_Opt_科目別集計ﾀｲﾌﾟ = 1, "
                                 "V4_Opt_科目別集計要素1 = '1', V4_Opt_科目別集計要素2 = '3', V4_Opt_科目別集計要素3 = '5', "
                                 "V4_Opt_内部仕上区分集計 = '1', V4_Opt_仕上区分既定値_内部 = 11"));
        c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
        c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (区分, 連番, 枝番, 階構成地下, 階構成一般, 階構成PH, SEQNO) "
                                 "VALUES ('A1', 1, 0, '  ', ' 2', '  ', 1)"));
        c.execute(QStringLiteral("DELETE FROM O_概要２"));
        c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 11, '一般', 1)"));
        c.execute(QStringLiteral("DELETE FROM O_概要３"));
        c.execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 仕上区分集計, "
                                 "明細区分, SEQNO) VALUES ('A2', 1, '01', '010', '01', 0, 1, 1, 1)"));
        c.execute(QStringLiteral("DELETE FROM 自動演算式"));
    }

    // 部位 001 (floor), finishes 1 to 3, one line each, all of cost item 010
    // and summary code 01, unit 2.
    static void fillFinishList(Connection& c)
    {
        int key = 0;
        for (const Finish& f : kFinishes) {
            ++key;
            c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                     "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 集計ｺｰﾄﾞ, "
                                     "仕上名称, 規格名称, 単位, SEQNO, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                     "VALUES ('B1', ?, ?, 1, '001', ?, '001', ?, '010', '001', '010', '01', ?, ?, '2', ?, 1, "
                                     "0, 0)"),
                      {key, key, QString::fromUtf8(f.code), QString::fromUtf8(f.code), QString::fromUtf8(f.name),
                       QString::fromUtf8(f.spec), key});
        }
    }

    // Rooms 101 (floor 1: finishes 1 and 3) and 201 (floor 2: finish 2).
    void fillRooms(Connection& c)
    {
        addRoom(c, 1, QStringLiteral(" 101"), QStringLiteral(" 1"), QStringLiteral("事務室"),
                {{1, 1, 1, 1, "A*B"}, {1, 2, 1, 3, "A*B-0.9*0.9"}});
        addRoom(c, 2, QStringLiteral(" 201"), QStringLiteral(" 2"), QStringLiteral("事務室"), {{2, 1, 1, 2, "A*B"}});
    }
};

} // namespace testsupport
