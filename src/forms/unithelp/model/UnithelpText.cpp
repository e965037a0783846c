/*
 * HelpFileName returns the first of two candidate paths that exists. ReadHelpText reads at most
 * kMaxHelpBytes, picks the encoding and normalises line ends. HelpReadError words the message
 * shown instead of the guide.
 */
#include "forms/unithelp/model/UnithelpText.h"

#include <QStringDecoder>

#include "platform/Files.h"

namespace {
// A guide, not a book: a bigger file is not shown.
constexpr std::size_t kMaxHelpBytes = 16 * 1024 * 1024;
}  // namespace

std::string HelpFileName(const std::string& programFile) {
  const std::string folder = files::ExtractFilePath(programFile);
  // The file beside the program is checked first, so it wins when both exist.
  for (const std::string& name : {folder + "Help.txt", folder + KESTREL_SHARE_FROM_BIN + "Help.txt"})
    if (files::FileExists(name)) return name;
  return {};
}

std::optional<std::string> ReadHelpText(const std::string& fileName, std::string* error) {
  const auto bytes = files::ReadFileBytes(fileName, kMaxHelpBytes, error);
  if (!bytes) return std::nullopt;
  const QByteArray raw(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(raw);
  // Any invalid sequence sends the whole file through Shift_JIS again, so one text is never
  // decoded with a mix of encodings.
  if (utf8.hasError()) {
    QStringDecoder sjis("Shift_JIS", QStringDecoder::Flag::Stateless);
    text = sjis.decode(raw);
  }
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // CRLF must be replaced before lone CR, or each CRLF would become two line ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text.toStdString();
}

std::string HelpReadError(const std::string& fileName, const std::string& reason) {
  return "ヘルプファイル「" + fileName + "」を読み込めません。\n" + reason;
}
