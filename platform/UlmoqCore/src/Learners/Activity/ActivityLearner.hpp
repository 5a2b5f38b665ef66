#pragma once

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// Trains an "activity_classifier" on "data", one row for each sensor sample: a numeric column for each channel, the
/// label in the column "target", and the column that "session_id" names, whose runs of equal cells are the sessions.
///
/// Each session is cut into windows of "prediction_window" samples from its start, the last one holding what is left;
/// no window crosses a session. Each window is described by `inferra::WindowFeatures` and labelled by the label that
/// most of its rows carry. A logistic regression on the standardised features learns from the windows, in
/// "max_iterations" steps of its solver; each session weighs as one example, whatever its number of windows.
/// "batch_size" is checked, but has nothing to act on: the solver sees all windows in every step, and the windows are
/// described in parallel whatever their number. (Boosted trees and forests on the same features were measured, and
/// did worse on recordings of people that they had not seen.)
///
/// "options" holds "features" (by default all columns but the target and the sessions), "max_iterations",
/// "batch_size" and "prediction_window". "validation_data" is a table like "data", or "auto": then whole sessions are
/// held out, a tenth of at least 50 and a twentieth of at least 200, but none whose labels would all go with it.
///
/// "predict" gives each row the label of its window, and "evaluate" counts rows. "predict_per_window" gives a table
/// with a row for each window: the session's cell and the label, under "class". A table without the session column is
/// one session.
[[nodiscard]] std::unique_ptr<TrainedModel> learnActivityClassifier(const Parameters& arguments);

}  // namespace quenfold::ulmoq
