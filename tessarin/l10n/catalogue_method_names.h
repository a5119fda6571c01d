/*
 * Supplies the prayer rules with method names taken from the app's text catalogue. The one class
 * implements the MethodNameTexts interface, and its getters forward to the catalogue member of the
 * same name. Nothing is cached here: a getter asks the shared catalogue object again at every
 * call.
 */
#pragma once
// The method names of the text catalogue, as the prayer rules ask for them (MethodNameTexts has
// the catalogue's own member names).

#include <memory>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/method_name_texts.h"

namespace tessarin {

class CatalogueMethodNames final : public MethodNameTexts {
 public:
  // Shares ownership, so the catalogue lives at least as long as this object. It must not be null,
  // because the getters dereference it without a check.
  explicit CatalogueMethodNames(std::shared_ptr<const AppLocalizations> l) : l_(std::move(l)) {}
// One name serves both sides: override makes the compiler refuse a name the interface lacks, and
// the forwarded call refuses one the catalogue lacks.
#define ZANDREL_METHOD_NAME(name) \
  std::string name() const override { return l_->name(); }
  ZANDREL_METHOD_NAME(muslimWorldLeagueMethodName)
  ZANDREL_METHOD_NAME(egyptMethodName)
  ZANDREL_METHOD_NAME(karachiMethodName)
  ZANDREL_METHOD_NAME(ummAlQuraMethodName)
  ZANDREL_METHOD_NAME(dubaiMethodName)
  ZANDREL_METHOD_NAME(moonsightingMethodName)
  ZANDREL_METHOD_NAME(iSNAMethodName)
  ZANDREL_METHOD_NAME(kuwaitMethodName)
  ZANDREL_METHOD_NAME(qatarMethodName)
  ZANDREL_METHOD_NAME(singaporeMethodName)
  ZANDREL_METHOD_NAME(turkeyMethodName)
  ZANDREL_METHOD_NAME(franceMethodName)
  ZANDREL_METHOD_NAME(parisMethodName)
  ZANDREL_METHOD_NAME(australiaMethodName)
  ZANDREL_METHOD_NAME(indoMethodName)
  ZANDREL_METHOD_NAME(netherlandsMethodName)
  ZANDREL_METHOD_NAME(belgiumMethodName)
  ZANDREL_METHOD_NAME(indiaMethodName)
  ZANDREL_METHOD_NAME(jordanMethodName)
  ZANDREL_METHOD_NAME(moroccoMethodName)
  ZANDREL_METHOD_NAME(southAfricaMethodName)
  ZANDREL_METHOD_NAME(tunisiaMethodName)
  ZANDREL_METHOD_NAME(malaysiaMethodName)
  ZANDREL_METHOD_NAME(diyanetEuropeMethodName)
  ZANDREL_METHOD_NAME(omanMethodName)
  ZANDREL_METHOD_NAME(malaysiaOfficialMethodName)
#undef ZANDREL_METHOD_NAME

 private:
  std::shared_ptr<const AppLocalizations> l_;
};

}  // namespace tessarin
