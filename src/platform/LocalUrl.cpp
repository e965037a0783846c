#include "platform/LocalUrl.h"

#include <QByteArray>
#include <QUrl>

std::optional<std::string> LocalPathOf(const QUrl& url) {
  if (!url.isLocalFile()) return std::nullopt;
  // Bytes that are no UTF-8 stay percent-encoded in a QUrl; toLocalFile would replace them.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return path.toStdString();
}
