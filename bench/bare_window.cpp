// The yardstick for start-up: a bare Qt window with one table, started and
// closed the same way as `velmaris --quit-when-idle`.
#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* table = new QTableView;
    auto* model = new QStandardItemModel(0, 2, table);
    model->setHorizontalHeaderLabels({QStringLiteral("Год"), QStringLiteral("Сумма")});
    table->setModel(model);
    window.setCentralWidget(table);
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    return application.exec();
}
