// Movies seen as graphs: the image loader's fall-back opens a file that is no image as a movie and makes
// a graph of the movie's size whose pixels follow it; every draw of the graph advances the movie, whose
// frame callback copies the frame into the graph.
#pragma once

#include <cstdint>

#include "graphics/load/graph_load.h"
#include "movie/handle/movie_record.h"

namespace vorna {

int OpenMovieAsGraph(GRAPHLOADPARAMS* record, int graph, const char* path, int calledFromJob);
void CopyMovieFrameToGraph(MOVIERECORD* movie, int graph);

// The operations a game starts and stops a movie graph with: the graph's movie played (play type as for
// sounds: 3 loops) or paused. -1 for a graph without a movie.
int PlayMovieGraph(int graph, int playType);
int PauseMovieGraph(int graph);

}  // namespace vorna
