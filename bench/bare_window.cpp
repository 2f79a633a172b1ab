// bare_window [--label]: the smallest Qt Widgets program with a titled main window, built like
// Quillarc, as the floor that compare-startup.sh measures Quillarc's start-up time and memory
// against. An empty window draws no text, so it never loads the font stack (fontconfig,
// FreeType, HarfBuzz, a font file); --label adds one line of text to show what that alone costs.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        window.setCentralWidget(new QLabel(QStringLiteral("A line of text"), &window));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
