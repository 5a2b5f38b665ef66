#pragma once

/// @file
/// All that an application needs of Quenfold, with the checked calls into the core (`handling`, `handle`) and the
/// message log (`log`).

#include <quenfold/DataTables/ColumnOperators.hpp>
#include <quenfold/DataTables/ProportionalSplit.hpp>
#include <quenfold/DataTables/Visualizations.hpp>
#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/DataTables/VxSplitStrategy.hpp>
#include <quenfold/DataTables/VxUntypedColumn.hpp>
#include <quenfold/Models/General/VxClassifier.hpp>
#include <quenfold/Models/General/VxRegressor.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/VxActivityClassifier.hpp>
#include <quenfold/Models/Tasks/Gazetteer/VxGazetteer.hpp>
#include <quenfold/Models/Tasks/ImageClassification/VxImageClassifier.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/VxObjectDetector.hpp>
#include <quenfold/Models/Tasks/Recommendation/VxRecommender.hpp>
#include <quenfold/Models/Tasks/SoundClassification/VxSoundClassifier.hpp>
#include <quenfold/Models/Tasks/TextClassification/VxTextClassifier.hpp>
#include <quenfold/Models/Tasks/WordEmbedding/VxWordEmbedding.hpp>
#include <quenfold/Models/Tasks/WordTagging/VxWordTagger.hpp>
#include <quenfold/Wrappers/Handling.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>
