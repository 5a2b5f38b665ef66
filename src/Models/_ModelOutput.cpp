/*
 * Sorts a reply of the core by the kind it holds, wrapping tables, columns and feature values in
 * their Vx types, and turns a reply of no recognised kind into an invalid output.
 */
#include <quenfold/Models/_ModelOutput.hpp>

namespace quenfold {
namespace {

_ModelOutput sorted(const QNFVariant& reply) {
  if (reply.isTable()) return _ModelOutput::table(VxDataTable(reply.table()));
  if (reply.isColumn()) return _ModelOutput::column(VxUntypedColumn(reply.column()));
  if (reply.isFeatureValue()) return _ModelOutput::value(VxDataValue(reply.featureValue()));
  if (reply.isModel()) return _ModelOutput::model(reply.model());
  if (reply.isParameters()) return _ModelOutput::parameters(reply.parameters());
  return _ModelOutput::invalid();
}

}  // namespace

_ModelOutput::_ModelOutput(const QNFVariant& reply) : _ModelOutput(sorted(reply)) {}

}  // namespace quenfold
