local a = "the quick brown fox jumps over the lazy dog"
local t, c = 0, ""
for r = 1, @N@ do
  for j = 1, 40 do
    local b = string.sub(a, j, j + 3)
    c = string.sub(b, 1, 2) .. "-" .. b .. "|"
    t = t + #c
  end
end
print((t + 32768) % 65536 - 32768)
print(c)
