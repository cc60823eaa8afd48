local a = "the quick brown fox jumps over the lazy dog"
for r = 1, @N@ do
  io.write(a)
  print(" " .. r)
end
