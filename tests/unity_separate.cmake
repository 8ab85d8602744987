# Test sources compiled on their own in the unity build of the test programs
# (cmake/TevPch.cmake), paths relative to tests/. Each test source keeps its
# code in a namespace named after the file, so that its names never meet
# another's in a batch; a source that cannot is listed here. None is now.
set(TEV_UNITY_SEPARATE
)
