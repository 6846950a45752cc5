// Kernels built for the widest vectors the processor has, chosen when the program starts.
#pragma once

// Every variant performs the same IEEE operations on each element, so all give the same bytes.
#define ORBELLE_VECTOR_CLONES [[gnu::target_clones("avx512f", "avx2", "default")]]
