// A Qt target for the end-to-end matrix: one line edit in a window titled "e2e-qt-target".
// Every change of the text overwrites OUTPUT.live with it; Enter appends the text and a line
// feed to OUTPUT and empties the edit, so each typed case arrives as one line.
//
// Usage: e2e_line_edit OUTPUT

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QString>

#include <cstdio>

namespace {

bool write_file(const QString &path, const QString &text, QIODevice::OpenMode mode) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode))
        return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: e2e_line_edit OUTPUT\n");
        return 2;
    }
    const QString output = args.at(1);
    const QString live = output + QStringLiteral(".live");

    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("e2e-qt-target"));
    edit.setMinimumWidth(600);
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     [&](const QString &text) { write_file(live, text, QIODevice::Truncate); });
    QObject::connect(&edit, &QLineEdit::returnPressed, &edit, [&] {
        write_file(output, edit.text() + QLatin1Char('\n'), QIODevice::Append);
        edit.clear();
    });
    write_file(output, QString(), QIODevice::Truncate);
    edit.show();
    return app.exec();
}
