/*
 * Converts between byte strings and QString through Qt's file-name encoding.
 */
#include "text_bridge.h"

#include <QFile>

namespace korvane {

QString FromBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

QString DisplayText(const std::string& bytes) {
  QString text = FromBytes(bytes);
  // Only the pair is replaced; a lone CR or LF stays.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace korvane
