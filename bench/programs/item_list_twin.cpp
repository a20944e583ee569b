// The item list's twin for the item-list benchmark: the plain program a Qt developer would write
// to show the same rows, a QTableView over a QSqlQueryModel, sized to the item list's row height
// and page. Arguments: the database, the rows' statement and its one argument, the row height,
// the rows of a page, the list's width, and "walk", "probe" or "start"; "presses=N" after them
// shortens the walks for a profile.
#include "bench/programs/list_walk.h"

#include <QApplication>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 8) return 2;
  const QString db = QString::fromLocal8Bit(argv[1]), sql = QString::fromUtf8(argv[2]);
  const QString fileName = QString::fromUtf8(argv[3]);
  const int rowHeight = atoi(argv[4]), pageRows = atoi(argv[5]), width = atoi(argv[6]);
  const QByteArray mode = argv[7];
  int code = 0;
  {
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    connection.setDatabaseName(db);
    if (!connection.open()) return 3;
    QSqlQuery query(connection);
    query.prepare(sql);
    query.addBindValue(fileName);
    query.exec();
    QSqlQueryModel model;
    model.setQuery(std::move(query));
    QSortFilterProxyModel proxy;
    QTableView view;
    view.setModel(&model);
    // The columns the item list shows: name, price and the link as text, as wide as its columns.
    for (int c : {0, 4, 5}) view.setColumnHidden(c, true);
    view.setColumnWidth(1, 320);
    view.setColumnWidth(2, 90);
    view.setColumnWidth(3, 360);
    QHeaderView* rows = view.verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rowHeight);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(width, view.horizontalHeader()->sizeHint().height() + pageRows * rowHeight + 2 * view.frameWidth());
    view.setCurrentIndex(model.index(0, 1));

    listwalk::Session session{&view, view.viewport(),
                              [&] { return view.currentIndex().row() >= model.rowCount() - 1 && !model.canFetchMore(); },
                              [&] { return view.currentIndex().row(); },
                              [&] {
                                // A query model does not sort: the plain way is a sorting proxy over the rows it holds.
                                proxy.setSourceModel(&model);
                                view.setModel(&proxy);
                                view.setSortingEnabled(true);
                              },
                              [&] {
                                const QHeaderView* header = view.horizontalHeader();
                                listwalk::Click(*header->viewport(),
                                                QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                                                       header->height() / 2));
                              }};
    session.maxPresses = listwalk::MaxPresses(QCoreApplication::arguments());
    listwalk::FirstPaint painted(*view.viewport(), [&] { return model.rowCount() > 0; }, [&] {
      if (mode == "walk") session.Run();
      if (mode == "probe") session.Probe();
      QCoreApplication::exit(0);
    });
    view.show();
    view.setFocus();
    code = app.exec();
    view.setModel(nullptr);
  }
  QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
  return code;
}
