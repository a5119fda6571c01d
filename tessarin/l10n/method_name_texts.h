#pragma once
// What the prayer rules ask of the catalogue to name a method (CatalogueMethodNames answers it).

#include <string>

namespace tessarin {

// The catalogue texts that name the methods, one getter per text in every language; the text
// catalogue implements them.
class MethodNameTexts {
 public:
  virtual ~MethodNameTexts() = default;
  virtual std::string muslimWorldLeagueMethodName() const = 0;
  virtual std::string egyptMethodName() const = 0;
  virtual std::string karachiMethodName() const = 0;
  virtual std::string ummAlQuraMethodName() const = 0;
  virtual std::string dubaiMethodName() const = 0;
  virtual std::string moonsightingMethodName() const = 0;
  virtual std::string iSNAMethodName() const = 0;
  virtual std::string kuwaitMethodName() const = 0;
  virtual std::string qatarMethodName() const = 0;
  virtual std::string singaporeMethodName() const = 0;
  virtual std::string turkeyMethodName() const = 0;
  virtual std::string franceMethodName() const = 0;
  virtual std::string parisMethodName() const = 0;
  virtual std::string australiaMethodName() const = 0;
  virtual std::string indoMethodName() const = 0;
  virtual std::string netherlandsMethodName() const = 0;
  virtual std::string belgiumMethodName() const = 0;
  virtual std::string indiaMethodName() const = 0;
  virtual std::string jordanMethodName() const = 0;
  virtual std::string moroccoMethodName() const = 0;
  virtual std::string southAfricaMethodName() const = 0;
  virtual std::string tunisiaMethodName() const = 0;
  virtual std::string malaysiaMethodName() const = 0;
  virtual std::string diyanetEuropeMethodName() const = 0;
  virtual std::string omanMethodName() const = 0;
  virtual std::string malaysiaOfficialMethodName() const = 0;
};

}  // namespace tessarin
