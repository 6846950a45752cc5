// Dates of the file dialog's detail view.
#include "platform/FileDates.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

// Passes the source model's data through unchanged except for the display text of the date column.
constexpr int kDateColumn = 3;

}  // namespace

QVariant FileDatesInDefaultLocale::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr || role != Qt::DisplayRole || index.column() != kDateColumn) {
    return QIdentityProxyModel::data(index, role);
  }
  // The file model accepts only its own indexes, so the proxy's is mapped first.
  return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
}
