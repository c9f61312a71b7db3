#pragma once

// The memory a large store leaves free after it is read or rewritten, given back to the system:
// malloc keeps freed blocks for the next allocation, and a million words' load and rewrites left
// tens of megabytes that the keyboard would never use again.

// At the program's start: blocks of a large store's size each get pages of their own, which go
// back to the system as soon as they are freed.
void ajustar_alocador();
// After a load or a rewrite: the free pages of every arena go back.
void devolver_memoria_livre();
