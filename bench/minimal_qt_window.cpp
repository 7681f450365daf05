// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up benchmark's baseline: the least a Qt 6 Widgets program with
// a window and a list does before its window shows.
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Qt-Fenster");
    window.setCentralWidget(new QListWidget(&window));
    window.resize(576, 235);
    window.show();
    return app.exec();
}
