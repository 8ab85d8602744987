# Test sources compiled on their own in the unity build of the test programs
# (cmake/TevPch.cmake): each has file-local names (in an unnamed namespace or
# brought in by a using-directive) that clash with those of another test
# source of its program. Paths relative to tests/.
set(TEV_UNITY_SEPARATE
  timber/rooms_test.cpp
)
