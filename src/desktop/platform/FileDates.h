// The file dialog's dates in the program's language: Qt's file model writes them in the
// system's locale, which need not be the language the program speaks.
#pragma once

#include <QIdentityProxyModel>

// Over a QFileSystemModel: its "Date Modified" column in the default locale (QLocale()).
class FileDatesInDefaultLocale : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};
