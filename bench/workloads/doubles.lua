local s = 0
for r = 1, @N@ do
  local x = 0
  for j = 1, 1000 do
    x = x + 0.25
    local y = math.sqrt(x) * 1.5
    local z = math.sin(y) * x
    s = s + z + 0.001
  end
end
print(string.format("%.15g", s))
