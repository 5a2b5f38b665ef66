#pragma once

#include <map>
#include <string>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// The values of valid `VxObjectDetectorMetrics`.
struct _ObjectRecognitionMetrics {
  std::map<std::string, double> averagePrecisionVaried;  ///< By class, over the overlaps 0.5, 0.55 up to 0.95.
  std::map<std::string, double> averagePrecision50;      ///< By class, at an overlap of 0.5.
  double meanAveragePrecisionVaried = 0;                 ///< The mean of the first map over its classes.
  double meanAveragePrecision50 = 0;                     ///< The mean of the second.
};

/// How well a detector finds the objects in some images: the average precision of each class, that is the area under
/// its precision-recall curve, and the mean over the classes. A detection counts when its box overlaps an object's
/// (their intersection over their union) by at least 0.5, or on average over the thresholds 0.5, 0.55 up to 0.95.
/// Invalid metrics carry the error that kept them from being measured, and answer empty maps and means of 0.
class [[nodiscard]] VxObjectDetectorMetrics : public _ResultHolder<_ObjectRecognitionMetrics> {
 public:
  /// Average precisions by class.
  struct AveragePrecision {
    std::map<std::string, double> variedIoU;  ///< Over the varied thresholds.
    std::map<std::string, double> IoU50;      ///< At 0.5.
  };
  /// Their means.
  struct MeanAveragePrecision {
    double variedIoU = 0;  ///< Over the varied thresholds.
    double IoU50 = 0;      ///< At 0.5.
  };

  using _ResultHolder::_ResultHolder;

  /// Valid metrics with these values, whatever they are.
  VxObjectDetectorMetrics(const AveragePrecision& averagePrecision, const MeanAveragePrecision& meanAveragePrecision);

  /// The metrics of detections that were made elsewhere: `predictionColumn` holds a list for each row as predictions
  /// of the core give it, `annotationColumn` the objects as they were drawn, each a "label" and "coordinates". Only
  /// `classes` are measured, unless that is empty. Throws `QuenfoldError` for missing columns, cells of the wrong kind
  /// in the first row, and whatever the core cannot read, which it names.
  static VxObjectDetectorMetrics __evaluation(const VxDataTable& table, const std::string& imageColumn,
                                              const std::string& annotationColumn, const std::string& predictionColumn,
                                              const std::vector<std::string>& classes);

  /// The two maps by class; empty ones when invalid.
  [[nodiscard]] AveragePrecision averagePrecision() const;
  /// The two means; 0 and 0 when invalid.
  [[nodiscard]] MeanAveragePrecision meanAveragePrecision() const;

  /// @name Texts
  /// @{

  /// A rule, a line for each mean and one for each class; or the reason why the metrics are invalid.
  [[nodiscard]] std::string description() const;
  [[nodiscard]] std::string debugDescription() const { return description(); }
  [[nodiscard]] std::string trellenDescription() const { return description(); }
  /// @}
};

}  // namespace quenfold
