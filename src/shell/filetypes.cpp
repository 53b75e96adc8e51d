/*
 * Builds the file types into static slots and lists them twice, as built and as registered. Both
 * lists hold plain pointers to objects the slots own. Registration is a side effect of asking a
 * type for its text, so build asks once for each.
 */
#include "shell/filetypes.h"

#include <memory>

namespace FileTypes {
namespace {

std::unique_ptr<FileType> pText, pADIF, pCSV, pRSD, pADIFexport;
QList<const FileType*> allTypes;
QList<const FileType*> registered;

const QString kPlainTextKinds = QStringLiteral(
    "com.apple.traditional-mac-plain-text,public.text,public.data,public.content,public.plain-text");

FileType* build(std::unique_ptr<FileType>& slot, const QString& name, const QString& ext,
                const QString& macType, const QString& macCreator, bool imported,
                const QString& conformsTo, const QString& uti) {
  slot = std::make_unique<FileType>();
  FileType* t = slot.get();
  t->Name = name;
  t->Extensions = ext;
  t->MacType = macType;
  t->MacCreator = macCreator;
  t->MimeType.clear();
  t->Imported = imported;
  t->ConformsTo = conformsTo;
  t->UTI = uti;
  allTypes.append(t);
  // Taking the text form once registers the type before any dialog can open.
  (void)t->toString();
  return t;
}

}  // namespace

void initialize() {
  // Refilling a slot deletes the type it held, so both lists are emptied first; pointers taken
  // before a second call dangle.
  allTypes.clear();
  registered.clear();
  const QString adifId = QString::fromLatin1(kAdifIdentifier);
  const QString dbId = QString::fromLatin1(kDatabaseIdentifier);
  build(pText, "Text", ".txt", "TEXT", "????", true, "public.txt", "public.text");
  build(pADIF, "ADIF", ".adi", "ADIF", "????", true, adifId + u',' + kPlainTextKinds, QString());
  build(pCSV, "CSV", ".csv", "TEXT", "????", true, "public.txt", "public.text");
  build(pRSD, "RSD", ".rsd", "RSD", "????", true,
        QStringLiteral("public.item,public.database,public.data,") + dbId, dbId);
  // Shares name and ending with pADIF, so both give the filter "ADIF (*.adi)"; here adifId is the
  // type's own UTI, there one of the kinds it conforms to.
  build(pADIFexport, "ADIF", ".adi", "ADIF", QString(), false, kPlainTextKinds, adifId);
}

const FileType* Text() { return pText.get(); }
const FileType* ADIF() { return pADIF.get(); }
const FileType* CSV() { return pCSV.get(); }
const FileType* RSD() { return pRSD.get(); }
const FileType* ADIFexport() { return pADIFexport.get(); }

const QList<const FileType*>& pAllFileTypes() { return allTypes; }
const QList<const FileType*>& registeredTypes() { return registered; }

// Appends without looking for duplicates; the flag in toString keeps each type to one entry.
void registerType(const FileType* t) { registered.append(t); }

}  // namespace FileTypes

QString FileType::toString() const {
  if (!registered_) {
    // The desktop learns the type once; on this platform a dialog needs only the filter text,
    // so registering means remembering that it was handed over.
    registered_ = true;
    FileTypes::registerType(this);
  }
  return Name;
}

// Goes through toString, so asking for a filter also registers a type not yet registered.
QString FileType::filter() const {
  return toString() + QStringLiteral(" (*") + Extensions + u')';
}
