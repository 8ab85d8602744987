// The manager's 建築積算ﾃﾞｰﾀ入出力 › 出力 through the program's wiring on a
// project calculated by the shell's 計算 and then closed: the dialog names
// the selected project and proposes its file in the workstation folder; 参照
// and OK write the building-estimating message file (code page 932, 53
// fields a line, CR LF, one empty line at the end); a second OK on the
// existing file asks first, and No leaves the file as it was.
#include "exchange/outside/ui/frm_sekisan_message.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "projects/ui/s_menu.h"
#include "print_fixture.h"
#include "support/calc_project.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sekisan_output_command_test {

namespace {

using exchange::outside::OutputResult;
using exchange::outside::ui::Frm_SekisanMessage;

class SekisanOutputCommandTest : public testsupport::CalcProject {
protected:
    s_menu* calculatedManager()
    {
        {
            QPointer<MDI_data_main> w = openShell();
            if (!w)
                return nullptr;
            const QStringList shown = calculate(*w);
            EXPECT_TRUE(w->close()) << shown.join(u'|').toStdString();
        }
        s_menu* manager = program_->makeManager();
        manager->manager().txtName = kName;
        return manager;
    }
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
};

} // namespace

TEST_P(SekisanOutputCommandTest, TheSelectedProjectIsWrittenAndAnExistingFileKeptOnNo)
{
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    const QString out = tempPath() + QStringLiteral("/建築積算.csv");
    QString project, proposed;
    OutputResult first = OutputResult::Failed, second = OutputResult::Failed;
    QByteArray written;
    messages_->clear();
    printtest::whenModal<Frm_SekisanMessage>([&](Frm_SekisanMessage& d) {
        project = d.findChild<QLabel*>(QStringLiteral("lblFileName"))->text();
        proposed = d.findChild<QLineEdit*>(QStringLiteral("txtFileName"))->text();
        messages_->answerText(out);
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn3"))->click();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
        first = d.lastResult();
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            written = f.readAll();
        // The file exists now: No to the question leaves it untouched.
        QFile spoil(out);
        if (spoil.open(QIODevice::WriteOnly))
            spoil.write("old");
        spoil.close();
        messages_->answer(platform::mb::No);
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
        second = d.lastResult();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn1"))->click();
    });
    manager->runCommand(QStringLiteral("kenseki_out"));
    const QStringList boxes = shownBoxes();
    EXPECT_EQ(project, kName);
    EXPECT_EQ(proposed, platform::paths::shown(platform::paths::workstationPath(kName + QStringLiteral(".CSV"))));
    ASSERT_EQ(first, OutputResult::Written) << boxes.join(u'|').toStdString();
    EXPECT_EQ(second, OutputResult::Written);
    EXPECT_TRUE(boxes.contains(exchange::outside::kOutputDone)) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.contains(QStringLiteral("既にファイルが存在します。上書きしますか？")));
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));

    bool valid = false;
    const QString text = platform::cp932::decode(written, &valid);
    EXPECT_TRUE(valid);
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n"))) << text.toStdString();
    const QStringList lines = text.chopped(4).split(QStringLiteral("\r\n"));
    ASSERT_FALSE(lines.isEmpty());
    int mains = 0;
    for (const QString& l : lines) {
        const QStringList f = l.split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 53) << l.toStdString();
        EXPECT_EQ(f[15], QStringLiteral("2"));
        EXPECT_EQ(f[7], QStringLiteral("11")) << l.toStdString();
        if (f[29] == QStringLiteral("00")) {
            EXPECT_EQ(f[0], QStringLiteral("%1").arg(++mains, 8, 10, QLatin1Char('0')));
        }
    }
    EXPECT_GT(mains, 0);
}

TEV_DB_TEST_SUITE(SekisanOutputCommandTest);

} // namespace sekisan_output_command_test
