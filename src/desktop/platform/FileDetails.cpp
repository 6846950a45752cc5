// Dates and sizes of the file dialog's detail view.
#include "platform/FileDetails.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

// Column positions as QFileSystemModel lays them out, counted from 0.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QVariant FileDetailsInDefaultLocale::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // Over another kind of model, or for roles such as icons and alignment, the source's answer
  // stands.
  if (files == nullptr || role != Qt::DisplayRole) return QIdentityProxyModel::data(index, role);
  // The file model understands only its own indexes, not the proxy's.
  const QModelIndex file = mapToSource(index);
  if (index.column() == kDateColumn) {
    return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
  }
  // Folders show no size.
  if (index.column() == kSizeColumn && !files->isDir(file)) {
    return QLocale().formattedDataSize(files->size(file));
  }
  return QIdentityProxyModel::data(index, role);
}
