// The file dialog's dates and sizes in the program's language: Qt's file model writes them in
// the system's locale, which need not be the language the program speaks.
#pragma once

#include <QIdentityProxyModel>

// Over a QFileSystemModel: its "Size" and "Date Modified" columns in the default locale
// (QLocale()).
class FileDetailsInDefaultLocale : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};
