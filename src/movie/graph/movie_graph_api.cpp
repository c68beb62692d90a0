// The public flat functions of movie graphs.
#include <vorna.h>

#include "movie/graph/movie_graph.h"

int PlayMovieGraph(int graph, int playType) {
    return vorna::PlayMovieGraph(graph, playType);
}
int PauseMovieGraph(int graph) {
    return vorna::PauseMovieGraph(graph);
}
