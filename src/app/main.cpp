// Program entry: start the Qt application and hand over to the start-up sequence.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TEVQZ8"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("仕上積算"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
