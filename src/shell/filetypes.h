#pragma once
// The kinds of file offered by the program's open and save dialogs. Built once at process start,
// before the application object and any window exist, and never changed afterwards.

#include <QList>
#include <QString>

// One kind of file: the label a dialog shows, the file-name ending it admits, and the
// identifiers handed to the desktop when the type is registered.
class FileType {
 public:
  QString Name;        // the filter's label, also the key the type is registered under
  QString Extensions;  // one ending with its leading point, e.g. ".adi"
  QString MacType;
  QString MacCreator;
  QString MimeType;
  bool Imported = false;
  QString ConformsTo;
  QString UTI;

  // The type's text form: its Name. Taking it the first time registers the type.
  QString toString() const;
  operator QString() const { return toString(); }
  // The dialog filter for this type, e.g. "ADIF (*.adi)".
  QString filter() const;
  bool isRegistered() const { return registered_; }

 private:
  mutable bool registered_ = false;
};

namespace FileTypes {

// Builds the five types in the order Text, ADIF, CSV, RSD, ADIFexport and registers each.
void initialize();

// Each returns the very type built by initialize (nullptr before it ran).
const FileType* Text();
const FileType* ADIF();
const FileType* CSV();
const FileType* RSD();
const FileType* ADIFexport();

// Every type, in the order built.
const QList<const FileType*>& pAllFileTypes();

// The types registered with the desktop so far, in the order registered (each appears once).
const QList<const FileType*>& registeredTypes();

// The identifiers this program uses for the ADIF log kind and for the working-database kind.
inline constexpr const char* kAdifIdentifier = "org.zorva.tallyrun.adif";
inline constexpr const char* kDatabaseIdentifier = "org.zorva.tallyrun.rsd-database";

}  // namespace FileTypes
