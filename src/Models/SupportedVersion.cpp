/*
 * Asks a named model for its version through a core function call and tests requested revisions
 * against an upper bound. Below system 10.15 no model is asked and the supported revision is 1.
 */
#include <Kembrik/System.hpp>

#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QNFModel.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {

std::int64_t getSupportedVersion(const std::string& modelName) {
  const QNFModel model(modelName);
  const auto reply = _attempt([&] { return model.callFunction(getVersionMethodName, QNFParameters()); });
  if (!reply) throw QuenfoldError::type("Failed to retrieve supported version");
  if (!reply->isInt()) throw QuenfoldError::type("Retrieved supported version is not an integer");
  return reply->int64Value();
}

std::int64_t _supportedRevision(const std::string& modelName) {
  return _isNewerSystem() ? getSupportedVersion(modelName) : 1;
}

void _requireSupportedRevision(std::optional<std::int64_t> requested, std::int64_t supported) {
  // No request passes as it is. Otherwise both ends of the range are included: with `supported` 2,
  // requests 1 and 2 pass, while 0 and 3 are printed and thrown.
  if (!requested || (*requested >= 1 && *requested <= supported)) return;
  const std::string reason = "Revision " + std::to_string(*requested) + " is not supported. Please try revision " +
                             std::to_string(supported) + ".";
  _print(reason);
  throw QuenfoldError::generic(reason);
}

bool _isNewerSystem() { return KBSystemVersion::current() >= KBSystemVersion{10, 15}; }

}  // namespace quenfold
