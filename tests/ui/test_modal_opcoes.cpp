#include <QtTest>
class Vazio : public QObject {
    Q_OBJECT
};
QTEST_MAIN(Vazio)
#include "test_modal_opcoes.moc"
